// The mouse state: what changes it, where the pointer is drawn, the presses
// remembered between looks, and the driver's hides nesting as on the PC.
#include "terminal/mouse.h"

#include <gtest/gtest.h>

#include "terminal/screen.h"
#include "tests/support/mouse_driver.h"

namespace terminal::mouse {
namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::ResetMouseDriver(); }
  void TearDown() override { test_support::ResetMouseDriver(); }
};

TEST_F(MouseTest, StartsUnknownWithNoPointerPlace) {
  EXPECT_FALSE(Present());
  EXPECT_FALSE(Current().known);
  EXPECT_EQ(TheScreen().pointerRow, -1);
  EXPECT_EQ(TheScreen().pointerColumn, -1);
}

TEST_F(MouseTest, UpdateTellsWhetherTheStateChanged) {
  struct Step {
    MouseReport report;
    bool changed;
  };
  const Step steps[] = {
      {{0, 0, 0}, true},    // the first report makes the place known
      {{0, 0, 0}, false},   // the same again
      {{0, 1, 0}, true},    // moved a column
      {{2, 1, 0}, true},    // moved a row
      {{2, 1, 1}, true},    // left down
      {{2, 1, 3}, true},    // right down too
      {{2, 1, 3}, false},
      {{2, 1, 0}, true},    // both up
  };
  for (const Step& step : steps) {
    EXPECT_EQ(Update(step.report), step.changed)
        << step.report.row << "," << step.report.column << " buttons " << int(step.report.buttons);
    const State state = Current();
    EXPECT_TRUE(state.known);
    EXPECT_EQ(state.row, step.report.row);
    EXPECT_EQ(state.column, step.report.column);
    EXPECT_EQ(state.buttons, step.report.buttons);
  }
}

TEST_F(MouseTest, ThePointerStaysOnTheScreenWhileTheStateKeepsTheReport) {
  struct Case {
    int row, column, drawnRow, drawnColumn;
  };
  const Case cases[] = {
      {5, 10, 5, 10}, {24, 79, 24, 79}, {25, 80, 24, 79}, {-1, -1, 0, 0}, {99998, -40, 24, 0},
  };
  for (const Case& c : cases) {
    Update({c.row, c.column, 0});
    EXPECT_EQ(Current().row, c.row);
    EXPECT_EQ(Current().column, c.column);
    EXPECT_EQ(TheScreen().pointerRow, c.drawnRow) << c.row << "," << c.column;
    EXPECT_EQ(TheScreen().pointerColumn, c.drawnColumn) << c.row << "," << c.column;
  }
}

TEST_F(MouseTest, PressesAreRememberedUntilTaken) {
  Update({1, 1, 1});  // left down
  Update({1, 1, 0});  // and up again before anybody looked
  EXPECT_EQ(Current().buttons, 0);
  EXPECT_EQ(TakePressed(), 1);
  EXPECT_EQ(TakePressed(), 0);
  Update({1, 1, 1});
  EXPECT_EQ(TakePressed(), 1);
  Update({1, 2, 1});  // held while moving: no new press
  Update({1, 2, 3});  // right joins
  EXPECT_EQ(TakePressed(), 2);
}

TEST_F(MouseTest, DriverCallsShowThePointerOnceEveryHideIsUndone) {
  EXPECT_EQ(Reset(), 0);  // no mouse: no buttons
  SetPresent(true);
  EXPECT_EQ(Reset(), 2);
  struct Step {
    const char* call;
    void (*make)();
    bool shown;
  };
  const Step steps[] = {
      {"show after the reset", Show, true},
      {"hide", Hide, false},
      {"show", Show, true},
      {"show while shown", Show, true},
      {"hide after two shows", Hide, false},  // a show while shown counts for nothing
      {"second hide", Hide, false},
      {"show after two hides", Show, false},
      {"second show", Show, true},
      {"hide", Hide, false},
      {"hide again", Hide, false},
      {"reset", [] { Reset(); }, false},
      {"show after the reset", Show, true},  // the reset forgot the two hides
  };
  for (const Step& step : steps) {
    step.make();
    EXPECT_EQ(TheScreen().pointerShown, step.shown) << step.call;
  }
}

TEST_F(MouseTest, TheTestsResetForgetsEverything) {
  SetPresent(true);
  Show();
  Update({3, 3, 1});
  test_support::ResetMouseDriver();
  EXPECT_FALSE(Present());
  EXPECT_FALSE(Current().known);
  EXPECT_EQ(TheDriver().hideCount, 1);
  EXPECT_EQ(TakePressed(), 0);
  EXPECT_FALSE(TheScreen().pointerShown);
  EXPECT_EQ(TheScreen().pointerRow, -1);
}

}  // namespace
}  // namespace terminal::mouse
