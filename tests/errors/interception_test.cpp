// Which run-time errors reach the hook, and what the hook's answer does. The
// cases that end the process run as death tests in a child.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fenv.h>

#include <csignal>
#include <cstdio>

#include "platform/run_time/run_time_traps.h"
#include "errors/interception.h"
#include "platform/run_time/exit_chain.h"
#include "platform/run_time/run_time_error.h"

namespace zamp::errors {
namespace {

using zamp::testing::Divide;
#if defined(__x86_64__)
using zamp::testing::ByteDivide;
#endif

TEST(ClassifyFatalErrorTest, FollowsTheClassification) {
  using R = FatalErrorRoute;
  const struct {
    std::uint16_t code;
    R route;
  } rows[] = {{2, R::kReport},        {100, R::kReport},      {199, R::kReport},
              {200, R::kExamine},     {201, R::kReport},      {202, R::kPassThrough},
              {203, R::kPassThrough}, {204, R::kReport},      {205, R::kExamine},
              {207, R::kExamine},     {208, R::kPassThrough}, {216, R::kPassThrough},
              {65535, R::kPassThrough}};
  for (const auto& row : rows) {
    EXPECT_EQ(ClassifyFatalError(row.code, true, false), row.route) << row.code;
    EXPECT_EQ(ClassifyFatalError(row.code, true, true), R::kPassThrough) << row.code;
    EXPECT_EQ(ClassifyFatalError(row.code, false, false), R::kPassThrough) << "plain end " << row.code;
  }
}

void Say(const char* text) { (void)!::write(STDERR_FILENO, text, __builtin_strlen(text)); }
bool SayAndTerminate() {
  Say("hook ");
  return false;
}
bool SayAndResume() {
  Say("hook ");
  return true;
}
volatile int g_zero = 0;
volatile int g_sink = 0;

TEST(InterceptionDeathTest, TheHookSeesWhatIsInterceptedAndNothingElse) {
  // Range check: reaches the hook; terminate means the library's line.
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndTerminate);
        platform::RunError(201);
      },
      ::testing::ExitedWithCode(201), "^hook Runtime error 201 at ");
  // Heap overflow never reaches it.
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndResume);
        platform::RunError(203);
      },
      ::testing::ExitedWithCode(203), "^Runtime error 203 at [0-9A-F]{4}:[0-9A-F]{4}\n$");
  // A plain end passes straight through.
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndResume);
        platform::Halt(4);
      },
      ::testing::ExitedWithCode(4), "^$");
  // Disabled: the library's own ending again.
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndResume);
        SetFatalErrorHook(false, nullptr);
        platform::RunError(204);
      },
      ::testing::ExitedWithCode(204), "^Runtime error 204 at ");
}

#if defined(__x86_64__)
TEST(InterceptionDeathTest, AByteDivisionTrapIsNeverResumed) {
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndResume);
        std::printf("%d", ByteDivide(static_cast<std::uint8_t>(g_zero)));
      },
      ::testing::ExitedWithCode(200), "^hook Runtime error 200 at ");
  // Without a hook the error would be ignored, but the trap cannot resume.
  EXPECT_EXIT(
      {
        InstallInterception();
        std::printf("%d", ByteDivide(static_cast<std::uint8_t>(g_zero)));
      },
      ::testing::ExitedWithCode(200), "^Runtime error 200 at ");
}
#endif

TEST(InterceptionDeathTest, AWordDivisionTrapResumesWhenTheHookSaysSo) {
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndResume);
        g_sink = Divide(9, g_zero);
        Say("went on ");
        SetFatalErrorHook(true, SayAndTerminate);
        g_sink = Divide(9, g_zero);
      },
      ::testing::ExitedWithCode(200), "^hook went on hook Runtime error 200 at ");
}

volatile double g_float_zero = 0.0;

TEST(InterceptionDeathTest, AFloatingPointUnitTrapPassesThrough) {
  EXPECT_EXIT(
      {
        InstallInterception();
        SetFatalErrorHook(true, SayAndResume);
        // An invalid operation of the floating-point unit, its trap unmasked.
        feenableexcept(FE_INVALID);
        std::printf("%f", g_float_zero / g_float_zero);
      },
      ::testing::ExitedWithCode(207), "^Runtime error 207 at ");
}

TEST(InterceptionTest, ResumesAfterARaisedErrorAndWithoutAHookIgnoresIt) {
  static int calls = 0;
  // Before installation nothing is enabled.
  SetFatalErrorHook(true, [] { return ++calls > 0; });
  EXPECT_EQ(platform::CurrentTerminationInterceptor(), nullptr);
  InstallInterception();
  ASSERT_TRUE(InterceptInstalled());
  EXPECT_NE(platform::CurrentTerminationInterceptor(), nullptr);
  platform::RunError(201);  // no hook yet: ignored, the program goes on
  SetFatalErrorHook(true, [] {
    ++calls;
    EXPECT_EQ(platform::ExitCode(), 204) << "the hook finds the number in the exit code";
    EXPECT_TRUE(platform::CurrentErrorAddress().has_value());
    return true;
  });
  platform::RunError(204);
  EXPECT_EQ(calls, 1);
  SetFatalErrorHook(false, nullptr);
  EXPECT_EQ(platform::CurrentTerminationInterceptor(), nullptr);
}

}  // namespace
}  // namespace zamp::errors
