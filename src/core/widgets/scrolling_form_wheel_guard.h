// Keeps the mouse wheel for scrolling on scrolling forms: over a combo box
// that does not have the keyboard focus, a wheel notch scrolls the form it
// sits in instead of changing the box's value. A box with the focus (clicked
// or tabbed into) still steps through its items, and a box on a page that
// does not scroll behaves as Qt's own.
#pragma once

class QApplication;

namespace zk {

// Installs the guard once for every window of the application.
void installScrollingFormWheelGuard(QApplication& app);

}  // namespace zk
