#include "shell/ParentCentring.h"

#include <wx/toplevel.h>

#include <memory>

void ParentCentring::Keep(wxTopLevelWindow &window) {
  // Asked before the window is first shown, the place goes to the window
  // manager with the window itself.
  window.CentreOnParent();
  auto awaitingFocus = std::make_shared<bool>(true);
  window.Bind(wxEVT_SHOW, [&window, awaitingFocus](wxShowEvent &event) {
    if (event.IsShown())
      window.CallAfter([&window] { window.CentreOnParent(); });
    else
      *awaitingFocus = true;
    event.Skip();
  });
  window.Bind(wxEVT_SIZE, [&window](wxSizeEvent &event) {
    if (window.IsShown())
      window.CallAfter([&window] { window.CentreOnParent(); });
    event.Skip();
  });
  // The focus may come while the window is still being shown.
  window.Bind(wxEVT_ACTIVATE, [&window, awaitingFocus](wxActivateEvent &event) {
    if (event.GetActive() && *awaitingFocus) {
      *awaitingFocus = false;
      window.CallAfter([&window] { window.CentreOnParent(); });
    }
    event.Skip();
  });
}
