/*
 * Checks the kit's layer over the mouse driver: finding the mouse, showing and hiding the pointer,
 * and reading the mouse relative to a window. The kit keeps its own notes, MouseFound and
 * PointerHidden, and passes on only calls that change something, while the tests also speak to the
 * driver directly to set up or inspect its side. Reports are fed in with mouse::Update and read
 * back through MouseInWindow.
 */
#include "kit/kit.h"
#include "kit/mouse_services.h"
#include "kit/window.h"
#include "kit_test_env.h"

namespace kit_test {
namespace {

using kit::MousePlace;
namespace mouse = terminal::mouse;

bool PointerShown() { return terminal::TheScreen().pointerShown; }

TEST_F(KitTest, WithoutAMousePointerCallsDoNothing) {
  mouse::Show();  // a pointer on the screen: a reset or a hide reaching the driver would take it away
  for (int i = 0; i < 3; ++i) {
    kit::ShowMouse();
    kit::HideMouse();
  }
  EXPECT_FALSE(kit::MousePresent());
  EXPECT_TRUE(PointerShown());
  EXPECT_EQ(mouse::TheDriver().hideCount, 0);
}

TEST_F(KitTest, MouseIsFoundOnceAndThenKept) {
  EXPECT_FALSE(kit::MousePresent());
  mouse::SetPresent(true);
  // Puts the pointer on the screen behind the kit's back, so that a driver reset shows up as the
  // pointer vanishing.
  mouse::Show();
  EXPECT_TRUE(kit::MousePresent());  // the test runs again until found
  EXPECT_FALSE(PointerShown());      // the driver was reset
  mouse::Show();
  EXPECT_TRUE(kit::MousePresent());
  EXPECT_TRUE(PointerShown());       // and not reset again
  // This is the kit's own note, set when it found the mouse. The direct mouse::Show above does not
  // change it, so it differs from the screen here.
  EXPECT_TRUE(kit::TheKit().PointerHidden);
  EXPECT_EQ(kit::TheKit().MouseButtons, 2);
  mouse::SetPresent(false);
  EXPECT_TRUE(kit::MousePresent());  // found never goes back
}

// The driver's hides nest: a second hide that reached it would keep the
// pointer hidden after the next show.
TEST_F(KitTest, SecondShowOrHideInARowDoesNotReachTheDriver) {
  mouse::SetPresent(true);
  kit::HideMouse();  // hidden after the reset already
  kit::ShowMouse();
  EXPECT_TRUE(PointerShown());
  kit::ShowMouse();
  kit::HideMouse();
  EXPECT_FALSE(PointerShown());
  // Passed on, this hide would raise the driver's count to 2, and the single show after it would
  // leave the pointer hidden.
  kit::HideMouse();
  kit::ShowMouse();
  EXPECT_TRUE(PointerShown());
  EXPECT_EQ(mouse::TheDriver().hideCount, 0);
}

struct PlaceCase {
  int row, column;
  std::uint8_t buttons;
  MousePlace place;
  // Counted from the frame's corner for Frame, from the first interior cell for Interior and from
  // the screen's corner for Outside. Row 14, column 29 is Interior at 14 - 6 = 8 and 29 - 11 = 18.
  int relativeRow, relativeColumn;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << "row " << c.row << " column " << c.column << " buttons " << int{c.buttons};
  }
};

class MouseInWindowTable : public KitTest, public ::testing::WithParamInterface<PlaceCase> {};

// Frame columns 10 to 30, rows 5 to 15; interior from column 11, row 6.
TEST_P(MouseInWindowTable, PlaceAndCell) {
  const PlaceCase& c = GetParam();
  mouse::SetPresent(true);
  ASSERT_TRUE(kit::OpenWindow(2, {10, 5, 30, 15}, 2, 0x4F, "", kit::TheKit().SaveBuffer));
  mouse::Update({c.row, c.column, c.buttons});
  const std::optional<kit::MouseReading> reading = kit::MouseInWindow(2);
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->Place, c.place);
  EXPECT_EQ(reading->Row, c.relativeRow);
  EXPECT_EQ(reading->Column, c.relativeColumn);
  EXPECT_EQ(reading->Buttons, c.buttons);
}

// The cases sit on both sides of each edge: column 30 is still Frame and 31 is Outside. Positions
// beyond the screen come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cells, MouseInWindowTable,
    ::testing::Values(PlaceCase{5, 10, 0, MousePlace::Frame, 0, 0},
                      PlaceCase{15, 30, 1, MousePlace::Frame, 10, 20},
                      PlaceCase{9, 30, 0, MousePlace::Frame, 4, 20},
                      PlaceCase{6, 11, 1, MousePlace::Interior, 0, 0},
                      PlaceCase{14, 29, 4, MousePlace::Interior, 8, 18},
                      PlaceCase{7, 12, 2, MousePlace::Interior, 1, 1},
                      PlaceCase{4, 10, 0, MousePlace::Outside, 4, 10},
                      PlaceCase{16, 20, 1, MousePlace::Outside, 16, 20},
                      PlaceCase{10, 9, 0, MousePlace::Outside, 10, 9},
                      PlaceCase{10, 31, 0, MousePlace::Outside, 10, 31},
                      PlaceCase{0, 0, 7, MousePlace::Outside, 0, 0},
                      PlaceCase{300, 1000, 1, MousePlace::Outside, 300, 1000}));

TEST_F(KitTest, MouseInWindowShowsThePointerAndKnowsNoGuessedPlace) {
  mouse::SetPresent(true);
  EXPECT_FALSE(kit::MouseInWindow(2).has_value());  // not open
  ASSERT_TRUE(kit::OpenWindow(2, {10, 5, 30, 15}, 2, 0x4F, "", kit::TheKit().SaveBuffer));
  // No report has arrived yet, so the answer is Outside with zeros. Taking a reading also shows
  // the pointer.
  const std::optional<kit::MouseReading> reading = kit::MouseInWindow(2);
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->Place, MousePlace::Outside);
  EXPECT_EQ(reading->Row, 0);
  EXPECT_EQ(reading->Column, 0);
  EXPECT_EQ(reading->Buttons, 0);
  EXPECT_TRUE(PointerShown());
  EXPECT_FALSE(kit::TheKit().PointerHidden);
}

TEST_F(KitTest, WithoutAMouseEveryReadingIsOutside) {
  ASSERT_TRUE(kit::OpenWindow(2, {10, 5, 30, 15}, 2, 0x4F, "", kit::TheKit().SaveBuffer));
  // With a mouse this would be an interior cell with the left button down, so the zeros below show
  // that the report is not used.
  mouse::Update({8, 15, 1});
  const std::optional<kit::MouseReading> reading = kit::MouseInWindow(2);
  ASSERT_TRUE(reading.has_value());
  EXPECT_EQ(reading->Place, MousePlace::Outside);
  EXPECT_EQ(reading->Row, 0);
  EXPECT_EQ(reading->Buttons, 0);
}

TEST_F(KitTest, APressAndReleaseBetweenTwoLooksIsSeenOnce) {
  mouse::SetPresent(true);
  ASSERT_TRUE(kit::OpenWindow(2, {10, 5, 30, 15}, 2, 0x4F, "", kit::TheKit().SaveBuffer));
  mouse::Update({8, 15, 1});
  mouse::Update({8, 15, 0});
  // The first reading uses up the remembered press, so the order of these two checks matters.
  EXPECT_EQ(kit::MouseInWindow(2)->Buttons, 1);
  EXPECT_EQ(kit::MouseInWindow(2)->Buttons, 0);
}

}  // namespace
}  // namespace kit_test
