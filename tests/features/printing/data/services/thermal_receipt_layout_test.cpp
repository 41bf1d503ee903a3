#include "features/printing/data/services/thermal_receipt_layout.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(ThermalReceiptLayoutTest, ItemNamesWrapIntoTheItemColumn) {
  struct Case {
    int index;
    const char* paper;
    const char* name;
    QStringList lines;
  };
  const Case cases[] = {
      {1, "58mm", "Basmati Rice Premium 5kg", {"1. Basmati", "Rice Premium", "5kg"}},
      {1, "80mm", "Basmati Rice Premium 5kg", {"1. Basmati Rice", "Premium 5kg"}},
      {3, "58mm", "", {"3."}},
      {3, "58mm", "   \t ", {"3."}},
      {2, "58mm", "  Tea \n  Leaves  ", {"2. Tea Leaves"}},
      // A word longer than the room is cut hard.
      {1, "58mm", "Supercalifragilistic", {"1. Supercalif", "ragilistic"}},
      {12, "58mm", "Sugar", {"12. Sugar"}},
      // The first line's room shrinks with a long number but never below one character.
      {1234567890, "58mm", "Salt", {"1234567890. S", "alt"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ThermalReceiptLayout::itemNameLines(c.index, c.paper, c.name), c.lines) << c.name << " " << c.paper;
  EXPECT_EQ(ThermalReceiptLayout::itemColumnCharacters("58mm"), 13);
  EXPECT_EQ(ThermalReceiptLayout::itemColumnCharacters("80mm"), 15);
  EXPECT_EQ(ThermalReceiptLayout::itemColumnCharacters("other"), 15);
}

}  // namespace
}  // namespace zk
