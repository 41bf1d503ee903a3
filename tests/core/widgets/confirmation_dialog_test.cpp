/*
 * Opens confirmation dialogs in a real window and checks their form, their buttons and what each
 * way of closing them answers. The dialog is started as a task, then a click or the Escape key
 * ends it, and the outcome is read at once. The yes/no form answers a bool, while the general form
 * answers the value of the chosen action or nothing. The header's icon and accent are worked out
 * by a function that needs no window, so they are checked directly.
 */
#include "core/widgets/confirmation_dialog.h"

#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_button.h"
#include "core/widgets/material_icon.h"
#include "widget_test_support.h"

namespace zk {
namespace {

TEST(ConfirmationDialog, SheetUpTo1024AndDialogAbove) {
  // The two widths on either side of the limit: 1024 still gives the sheet, 1025 the dialog.
  for (int width : {1024, 1025}) {
    auto window = test::shownWindow(width, 800);
    auto answer = test::start(showConfirmationDialog(window.get(), "Delete bill?", "Gone for good.",
                                                     "Delete", "Cancel", true));
    auto* sheet = window->findChild<ConfirmationDialog*>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->isSheet(), width == 1024) << width;
    // Has to stop the test on failure, because both buttons are fetched by index below.
    ASSERT_EQ(sheet->buttons().size(), 2u);
    // Cancel first, confirm second: right-most on the dialog, lower one on the sheet.
    AppButton* cancel = sheet->buttons()[0];
    AppButton* confirm = sheet->buttons()[1];
    EXPECT_EQ(cancel->label(), "Cancel");
    EXPECT_EQ(confirm->label(), "Delete");
    if (width == 1024) {
      EXPECT_GT(confirm->geometry().top(), cancel->geometry().top());
      EXPECT_EQ(sheet->width(), window->width());
    } else {
      EXPECT_GT(confirm->geometry().left(), cancel->geometry().left());
      EXPECT_LE(sheet->width(), 440);
    }
    EXPECT_EQ(confirm->iconCode(), MaterialIcons::deleteOutline);
    confirm->click();
    ASSERT_TRUE(answer->done);
    EXPECT_EQ(answer->value, true);
  }
}

TEST(ConfirmationDialog, DismissalAnswersFalseOrNothing) {
  auto window = test::shownWindow(1280, 800);
  auto yesNo = test::start(showConfirmationDialog(window.get(), "Leave?", "Sure?", "Leave", "Stay"));
  auto* overlay = ModalOverlay::topOverlay(window.get());
  ASSERT_TRUE(overlay);
  QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));  // outside the dialog
  ASSERT_TRUE(yesNo->done);
  // The yes/no form has no third answer, so closing it by a click outside counts as a no.
  EXPECT_EQ(yesNo->value, false);

  std::vector<ConfirmationDialogAction<QString>> actions{
      {"Cancel", "cancel"}, {"Discard", "discard", true}, {"Save Draft", "save", false, true}};
  auto general = test::start(showConfirmationActionDialog<QString>(window.get(), "Unsaved bill",
                                                                   "Keep it?", actions));
  overlay = ModalOverlay::topOverlay(window.get());
  ASSERT_TRUE(overlay);
  QTest::keyClick(overlay->surface(), Qt::Key_Escape);
  ASSERT_TRUE(general->done);
  // The outer optional is set because the task finished; the inner one is empty because no action
  // was chosen. An empty outer one would mean that there is no answer yet.
  EXPECT_EQ(general->value, std::optional<std::optional<QString>>(std::optional<QString>()));

  auto chosen = test::start(showConfirmationActionDialog<QString>(window.get(), "Unsaved bill",
                                                                  "Keep it?", actions));
  // The button's object name comes from the label, "Save Draft" giving save_draft, while the
  // answer is the action's value, "save".
  ModalOverlay::topOverlay(window.get())->findChild<AppButton*>("confirmationAction_save_draft")->click();
  ASSERT_TRUE(chosen->done);
  EXPECT_EQ(**chosen->value, "save");
}

TEST(ConfirmationDialog, HeaderIconFollowsTheActions) {
  using Styles = std::vector<ConfirmationActionStyle>;
  // The rows fix an order of precedence. A header icon given by the caller wins and also drops the
  // error accent, even with a destructive action. Next comes a destructive action, which beats the
  // "Save" beside it in the first row. Then comes "save" anywhere in a label in any case, as in
  // "autosaved copy", and last the plain info icon.
  struct Case {
    Styles actions;
    std::optional<char16_t> headerIcon;
    char16_t icon;
    bool error;
  } cases[] = {
      {Styles{{"Save"}, {"Delete", true}}, std::nullopt, MaterialIcons::warningAmber, true},
      {Styles{{"Cancel"}, {"Save Draft"}}, std::nullopt, MaterialIcons::bookmarkBorder, false},
      {Styles{{"Cancel"}, {"autosaved copy"}}, std::nullopt, MaterialIcons::bookmarkBorder, false},
      {Styles{{"Cancel"}, {"OK"}}, std::nullopt, MaterialIcons::infoOutline, false},
      {Styles{{"Delete", true}}, MaterialIcons::logout, MaterialIcons::logout, false},
  };
  for (const Case& c : cases) {
    const ConfirmationHeader h = confirmationHeader(c.actions, c.headerIcon);
    EXPECT_EQ(h.icon, c.icon);
    EXPECT_EQ(h.accentIsError, c.error);
  }
}

}  // namespace
}  // namespace zk
