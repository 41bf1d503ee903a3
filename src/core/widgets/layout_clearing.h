#pragma once

class QLayout;
class QWidget;

namespace zk {

// Empties a layout, nested layouts included, before a screen lays out its
// content again. Each widget but `keep` leaves the widget tree at once (a
// button may still be running its own click, and lookups by name must find
// only the new rows) and is deleted later.
void clearLayoutItems(QLayout* layout, QWidget* keep = nullptr);

}  // namespace zk
