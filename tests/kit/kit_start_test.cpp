/*
 * Checks what starting the kit does to its own state and what it leaves alone. A parameterized
 * test opens a window, calls KitStart and expects 0 for modes 2 to 5 and -1 for the other modes
 * tried, with the window table emptied in both cases. A second test calls it on the patterned
 * screen with a mouse present and expects neither to be touched.
 */
#include "kit/kit.h"
#include "kit/window.h"
#include "kit_test_env.h"

namespace kit_test {
namespace {

struct StartCase {
  std::int16_t mode;
  std::int16_t answer;
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << "mode " << c.mode; }
};

class KitStartTest : public KitTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(KitStartTest, AnswersAndForgetsOpenWindows) {
  ASSERT_TRUE(kit::OpenWindow(0, {10, 3, 30, 8}, 2, 0x4F, "T", kit::TheKit().SaveBuffer));
  const terminal::Screen withWindow = terminal::TheScreen();

  // KitStart writes its answer over the mode it was given, so it needs a variable; the test
  // parameter is const.
  std::int16_t mode = GetParam().mode;
  kit::KitStart(mode);

  EXPECT_EQ(mode, GetParam().answer);
  EXPECT_EQ(kit::LookUpWindow(0), nullptr);
  EXPECT_EQ(kit::TheKit().OpenCount, 0);
  EXPECT_EQ(kit::TheKit().CurrentWindow, 0);
  // Forgotten, not closed: its cells are not written back.
  EXPECT_EQ(FirstDifference(terminal::TheScreen(), withWindow), "");
  // The slot can be opened again.
  EXPECT_TRUE(kit::OpenWindow(0, {40, 3, 50, 8}, 1, 0x1F, "", kit::TheKit().SaveBuffer));
}

INSTANTIATE_TEST_SUITE_P(Modes, KitStartTest,
                         ::testing::Values(StartCase{4, 0}, StartCase{5, 0}, StartCase{2, 0},
                                           StartCase{3, 0}, StartCase{0, -1}, StartCase{1, -1},
                                           StartCase{6, -1}, StartCase{-3, -1},
                                           StartCase{32767, -1}, StartCase{-32768, -1}));

TEST_F(KitTest, StartLooksAtNeitherScreenNorMouse) {
  // A search for the mouse would succeed here and set MouseFound, so the false below shows that no
  // search was made.
  terminal::mouse::SetPresent(true);
  terminal::mouse::Show();  // a reset would hide it
  std::int16_t mode = 4;
  kit::KitStart(mode);
  EXPECT_EQ(FirstDifference(terminal::TheScreen(), PatternScreen()), "");
  EXPECT_TRUE(terminal::TheScreen().pointerShown);
  EXPECT_FALSE(kit::TheKit().MouseFound);
}

}  // namespace
}  // namespace kit_test
