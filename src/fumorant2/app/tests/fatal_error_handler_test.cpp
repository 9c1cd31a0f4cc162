#include "fumorant2/app/fatal_error_handler.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "runtime/log.h"

namespace fumorant2 {
namespace {

TEST(FatalErrorHandler, TextNamesThePrefixTheMessageAndThePlace) {
    const std::source_location here = std::source_location::current();
    EXPECT_EQ(fatal_error_text("Panic", "icon set is damaged", here),
              std::string("A fatal error occurred:\nPanic: icon set is damaged\nat ") + here.file_name() + ":" +
                  std::to_string(here.line()));
}

// Without a display no box can be answered: the stop's one stderr line is all, then the
// process ends.
TEST(FatalErrorHandlerDeathTest, WithoutADisplayAStopPrintsOneLineAndEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            runtime::set_fatal_handler(fatal_error_handler);
            runtime::fatal_stop("the icon set is damaged");
        },
        "^FATAL: [^\n]*: the icon set is damaged\n$");
}

}  // namespace
}  // namespace fumorant2
