// Loading libraries by path: exports resolve per library, failures carry
// the loader's explanation.
#include <gtest/gtest.h>

#include "platform/SharedLibrary.h"

namespace {

// Loads two builds of one probe library and calls the export they share by name, so mixed-up
// symbols would give a wrong number. A handle goes from LoadSharedLibrary to ResolveSharedSymbol
// and ends in UnloadSharedLibrary; a resolved function may be called only before that last step.
// The failure cases check for a null or -1 result and, for several of them, the error text.
typedef int (*ProbeFn)();

TEST(SharedLibrary, EachLibraryAnswersWithItsOwnExport) {
  std::string error;
  void* one = LoadSharedLibrary(PROBE_ONE, &error);
  void* two = LoadSharedLibrary(PROBE_TWO, &error);
  ASSERT_NE(nullptr, one) << error;
  ASSERT_NE(nullptr, two) << error;
  ProbeFn fromOne = reinterpret_cast<ProbeFn>(ResolveSharedSymbol(one, "ProbeValue", &error));
  ProbeFn fromTwo = reinterpret_cast<ProbeFn>(ResolveSharedSymbol(two, "ProbeValue", &error));
  ASSERT_NE(nullptr, fromOne);
  ASSERT_NE(nullptr, fromTwo);
  EXPECT_EQ(1, fromOne());
  EXPECT_EQ(2, fromTwo());
  EXPECT_EQ(0, UnloadSharedLibrary(one, &error));
  EXPECT_EQ(0, UnloadSharedLibrary(two, &error));
}

TEST(SharedLibrary, FailuresExplainThemselves) {
  std::string error;
  EXPECT_EQ(nullptr, LoadSharedLibrary("/nonexistent/libnothing.so", &error));
  EXPECT_NE(std::string::npos, error.find("libnothing.so")) << error;

  error.clear();
  EXPECT_EQ(nullptr, LoadSharedLibrary("", &error));
  EXPECT_FALSE(error.empty());

  void* one = LoadSharedLibrary(PROBE_ONE, &error);
  ASSERT_NE(nullptr, one) << error;
  // Clearing first proves that the text found below comes from this lookup and not from an earlier
  // failure.
  error.clear();
  EXPECT_EQ(nullptr, ResolveSharedSymbol(one, "NoSuchExport", &error));
  EXPECT_NE(std::string::npos, error.find("NoSuchExport")) << error;
  EXPECT_EQ(nullptr, ResolveSharedSymbol(nullptr, "ProbeValue", &error));
  EXPECT_EQ(0, UnloadSharedLibrary(one, &error));
  EXPECT_EQ(-1, UnloadSharedLibrary(nullptr, &error));
}

}  // namespace
