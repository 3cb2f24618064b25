// The inet handles on libcurl: the handle table (handle_table.h), whose exchanges run in the
// network helper.
#include "platform/inet/curl_inet.h"

#include <string>
#include <utility>

#include "platform/inet/handle_table.h"
#include "platform/inet/helper_exchange.h"

namespace dw::platform {
namespace {

class CurlInet final : public inet::HandleTable {
 public:
  explicit CurlInet(std::string helperPath) : exchanges_(std::move(helperPath)) {}

  void Abandon() override { exchanges_.Abort(); }

 private:
  inet::ExchangeResult Perform(const inet::ExchangeRequest& request) override {
    return exchanges_.Perform(request);
  }

  inet::HelperExchanges exchanges_;
};

}  // namespace

std::unique_ptr<Inet> MakeCurlInet(const std::string& helperPath) {
  return std::make_unique<CurlInet>(helperPath);
}

}  // namespace dw::platform
