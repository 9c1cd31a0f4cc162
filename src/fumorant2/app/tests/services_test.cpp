// The five service contexts under a temporary per-user folder: their order in the log,
// what they are made with, and how a failure releases what was made.

#include "fumorant2/app/services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "runtime/log.h"
#include "testsupport/temp_dir.h"

namespace fumorant2 {
namespace {

// Sets or unsets an environment variable for one test and restores it after.
class Env_Var {
public:
    // The old value is saved before anything changes; a null value removes the variable instead of
    // setting it.
    Env_Var(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Puts back the saved value, or removes the variable if it was absent when this object was
    // made.
    ~Env_Var() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Members are built in declaration order, so the temporary folder exists before HOME points at it.
// XDG_DATA_HOME is removed so the log folder falls under HOME. The variables are restored in
// reverse order, before the folder goes away.
struct Service_Contexts : ::testing::Test {
    testsupport::Temp_Dir home;
    Env_Var home_var{"HOME", home.path().c_str()};
    Env_Var xdg_var{"XDG_DATA_HOME", nullptr};
    // The folder under the fake home where the tests below expect the log files.
    std::string logs() const { return home.path() + "/.local/share/Orvanta/fumorant/logs"; }
    std::string log_text() const {
        std::string text;
        // Joins the text of every file found in the log folder.
        for (const auto& entry : std::filesystem::directory_iterator(logs()))
            text += testsupport::read_file(entry.path().string());
        return text;
    }
};

TEST_F(Service_Contexts, MadeInOrderAndLoggedAfterWhatCameBefore) {
    Env_Var split{"FUMO_SPLIT_TEST", "B=C"};
    Services s;
    // The logger is installed before init_services, so a line logged before the services must come
    // first in the file.
    install_logger(s);
    runtime::log_info("before the services");
    ASSERT_EQ(init_services(s), Service_Failure::None);
    // The pool gets one thread per logical processor.
    EXPECT_EQ(int64_t(s.taskpool.threads.size()), taskpool::logical_processor_count());
    // Split at the first "=" only.
    EXPECT_EQ(s.vfsys.environment["FUMO_SPLIT_TEST"], "B=C");
    EXPECT_EQ(s.http.user_agent, "Mozilla/5.0");
    EXPECT_EQ(s.assetry.taskpool_ctx, &s.taskpool);
    EXPECT_EQ(s.assetry.vfsys_ctx, &s.vfsys);
    fini_services(s);
    // fini_services takes the logger procedure out of the runtime context.
    EXPECT_EQ(runtime::context().logger.procedure, nullptr);

    const std::string text = log_text();
    size_t at = 0;
    // Each search starts where the previous line was found. The lines must therefore appear in
    // this order: the early line, taskpool, the HOME path detection, vfsys, logbook, assetry.
    for (std::string_view line : {"before the services", "Initialized TASKPOOL in", "Detected path HOME = " ,
                                  "Initialized VFSYS in", "Initialized LOGBOOK in", "Initialized ASSETRY in"}) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " in order in\n" << text;
        at = found;
    }
    EXPECT_EQ(text.find('\\'), std::string::npos);
}

TEST_F(Service_Contexts, AFileSystemFailureReleasesWhatWasMade) {
    // With HOME removed, the file-system context cannot be made and init_services reports Vfsys.
    Env_Var no_home{"HOME", nullptr};
    Services s;
    install_logger(s);
    EXPECT_EQ(init_services(s), Service_Failure::Vfsys);
    // made is back to 0 and the pool's threads are gone, so the taskpool made before the failure
    // was released.
    EXPECT_EQ(s.made, 0);
    EXPECT_TRUE(s.taskpool.threads.empty());
    EXPECT_EQ(runtime::context().logger.procedure, nullptr);
    EXPECT_FALSE(service_failure_text(Service_Failure::Vfsys).empty());
}

TEST_F(Service_Contexts, ALogFolderThatCannotBeMadeKeepsTheLoggerOnStandardError) {
    // A plain file at the logs path makes the log folder impossible to create.
    std::filesystem::create_directories(std::filesystem::path(logs()).parent_path());
    ASSERT_TRUE(testsupport::write_file(logs(), "a file where the folder should be"));
    Services s;
    install_logger(s);
    // Standard error is captured across init and fini to show the logger keeps writing there.
    testing::internal::CaptureStderr();
    ASSERT_EQ(init_services(s), Service_Failure::None);
    runtime::log_info("still heard");
    fini_services(s);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Initialized VFSYS in"), std::string::npos) << err;
    EXPECT_NE(err.find("still heard"), std::string::npos) << err;
}

}  // namespace
}  // namespace fumorant2
