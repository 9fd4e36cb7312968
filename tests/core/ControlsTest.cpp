/*
 * Checks when CheckBox and DropDownList report through their callbacks, and that each callback
 * already sees the new value.
 */
#include <gtest/gtest.h>

#include "ui/Controls.h"

namespace stayvo {
namespace {

TEST(CheckBoxTest, SettingInCodeReportsAClickOnlyOnChange) {
  CheckBox box;
  std::vector<int> seen;
  box.onClick = [&] { seen.push_back(box.Value()); };
  box.SetValue(1);
  box.SetValue(1);  // unchanged: no click
  box.SetValue(2);
  box.UserClick();  // grey becomes ticked
  box.UserClick();
  // The repeated SetValue(1) adds nothing, and the second user click turns ticked into 0.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 0}));
}

TEST(DropDownListTest, SelectionReportsBeforeTheSetterReturnsAndIgnoresBadIndexes) {
  DropDownList list;
  list.AddItem("a");
  list.AddItem("b");
  int reports = 0;
  int indexSeen = -5;
  list.onSelect = [&] {
    ++reports;
    indexSeen = list.ListIndex();
  };
  list.SetListIndex(1);
  EXPECT_EQ(indexSeen, 1);
  list.SetListIndex(1);
  list.SetListIndex(2);   // beyond the entries
  list.SetListIndex(-2);
  // Out-of-range indexes neither change the selection nor report, so only the first
  // SetListIndex(1) counts.
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(list.ListIndex(), 1);
}

}  // namespace
}  // namespace stayvo
