// A port's side of the main window: what the front asks of it for the program (place,
// stacking, icon, shape, alpha) and for automation (the texts other programs read of it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/values.h"
#include "ui/desktop.h"
#include "ui/placement.h"

namespace dw::shell::front {

enum class AutomationText { State, FocusName, Note };

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;
  // Moves the outer top-left there, shown or not yet shown.
  virtual void Move(int x, int y) = 0;
  // The outer rectangle on the screen.
  virtual ui::ScreenRect Rect() const = 0;
  // Above, below or neither.
  virtual void SetStacking(ui::Stacking stacking) = 0;
  // The icon window lists show: straight 0xAARRGGBB, width × height.
  virtual void SetIcon(int width, int height, const std::vector<std::uint32_t>& argb) = 0;
  virtual void SetShape(const std::vector<ShapeRect>& rects) = 0;
  // The face picture drawn again under the controls (another look), at the window's size.
  virtual void SetFace(const ByteSet& picture) = 0;
  // The coverage of the shape set last (Desktop::SetWindowEdge), made by `source` when the
  // port first blends the edge; a port that cannot blend it keeps the shape alone.
  virtual void SetEdge(EdgeSource /*source*/) {}
  virtual void SetAlpha(int level) = 0;
  // The alpha level last applied; none before the first.
  virtual std::optional<int> Alpha() const = 0;
  // The automation surface: the texts other programs read of the window, written when they
  // change (the note: empty once it is gone).
  virtual void SetAutomationText(AutomationText which, const std::string& utf8) = 0;
};

}  // namespace dw::shell::front
