// The inet handles as every backend keeps them. Session, connection and request only record
// what they are given; at send time the backend runs the whole exchange (Perform), and read
// and query hand out what it brought back. Like the system's last-error value, each thread
// sees the failure of its own last send.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

#include "platform/inet.h"
#include "platform/inet/exchange.h"

namespace dw::platform::inet {

class HandleTable : public Inet {
 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  InetHandle Open(const char* agent, int accessType, const char* proxy, const char* bypass,
                  std::uint32_t flags) override;
  InetHandle Connect(InetHandle session, const char* host, int port, const char* user,
                     const char* password, int service, std::uint32_t flags,
                     std::uintptr_t context) override;
  InetHandle OpenRequest(InetHandle connection, const char* verb, const char* objectName,
                         const char* version, const char* referrer, const char* const* acceptTypes,
                         std::uint32_t flags, std::uintptr_t context) override;
  bool SetOption(InetHandle handle, int option, const void* buffer, std::uint32_t length) override;
  bool SendRequest(InetHandle handle, const char* headers, std::uint32_t headersLength,
                   const void* body, std::uint32_t bodyLength) override;
  bool ReadFile(InetHandle handle, void* buffer, std::uint32_t size,
                std::uint32_t* bytesRead) override;
  bool QueryInfo(InetHandle handle, int infoLevel, char* buffer, std::uint32_t* length,
                 std::uint32_t* index) override;
  bool CloseHandle(InetHandle handle) override;
  InetFailureInfo LastFailure() const override;

 protected:
  // The whole exchange, start to finish; blocks until it is answered or has failed.
  virtual ExchangeResult Perform(const ExchangeRequest& request) = 0;

 private:
  struct Session {
    std::string agent;
    std::string proxyList;
  };
  struct Connection {
    Session session;
    std::string host;
    int port = 0;
  };
  struct Request {
    Connection connection;
    std::string verb;
    std::string path;
    bool http10 = false;
    std::uint32_t flags = 0;
    // Recorded, not honoured: certificates are verified unless the environment says not to.
    std::uint32_t securityFlags = 0;
    bool answered = false;
    std::vector<std::uint8_t> body;
    std::size_t readPosition = 0;
    std::string headers;
  };
  using HandleObject = std::variant<Session, Connection, Request>;

  InetHandle Add(HandleObject object);
  template <typename T>
  T* Find(InetHandle handle);

  std::map<InetHandle, HandleObject> handles_;
  InetHandle lastHandle_ = 0;
};

}  // namespace dw::platform::inet
