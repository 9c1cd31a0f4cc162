/*
 * Builds the shared fixture for configuration tests. Each test gets a virtual file-system context,
 * a fake display whose values the test may change, and a host that ties these to "config.ini" in a
 * temporary folder. SetUp registers the fake "posix" dialog provider before vfsys::init, then
 * builds the host from the initialised context, and TearDown releases the context. Tests read
 * settings by applying configuration text to default settings through that host.
 */
#pragma once
// A file-system context with the standard path mounts and a fake "posix" dialog
// provider beside "null", a fake display, and a configuration file in a fresh folder.

#include <gtest/gtest.h>

#include "fumorant2/project/config.h"
#include "testsupport/temp_dir.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/startup.h"

namespace fumorant2::testing {

// The dpi, sizes and window fields are read through callbacks each time they are queried, not
// copied, so a test that changes dpi after the fixture is built still changes what the
// configuration code sees.
struct Fake_Display {
    std::optional<double> dpi = 96.0;
    std::vector<Display_Size> sizes = {{1920, 1080}};
    std::optional<Window_Placement> window;

    // Passes this as the user pointer, so the returned facts are valid only while this
    // Fake_Display lives.
    Display_Facts facts() {
        return {"fake",
                [](void* user) { return static_cast<Fake_Display*>(user)->dpi; },
                [](void* user) { return static_cast<Fake_Display*>(user)->sizes; },
                [](void* user) { return static_cast<Fake_Display*>(user)->window; },
                this};
    }
};

// Every file and folder dialog returns no path, and opening returns a present but null handle
// rather than failing.
inline const vfsys::Dialog_Provider fake_posix_dialogs = {
    "posix",
    [](vfsys::Context*) -> std::optional<void*> { return nullptr; },
    [](void*) {},
    [](void*, std::string_view, std::string_view, std::string_view, std::span<const vfsys::File_Filter>)
        -> std::optional<std::string> { return std::nullopt; },
    [](void*, std::string_view, std::string_view, std::string_view, std::span<const vfsys::File_Filter>)
        -> std::optional<std::string> { return std::nullopt; },
    [](void*, std::string_view, std::string_view) -> std::optional<std::string> { return std::nullopt; },
};

class Config_Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before vfsys::init, so it sits ahead of the providers init adds; the
        // dialog-provider test expects "posix" at index 0.
        vfsys::register_dialog_unlocked(&vfs, &fake_posix_dialogs, nullptr);
        const vfsys::Init_Flags flags{vfsys::Init_Flag::DEV, vfsys::Init_Flag::MEM, vfsys::Init_Flag::EXE,
                                      vfsys::Init_Flag::CWD};
        ASSERT_TRUE(vfsys::init(&vfs, {"", flags, nullptr}));
        // The host keeps the addresses of vfs and facts, so it is built only after init has
        // succeeded.
        host = {&vfs, &facts, dir.file("config.ini")};
    }
    void TearDown() override { vfsys::fini(&vfs); }

    // The settings a fresh start-up gets from this configuration text.
    App_Settings read(std::string_view text) {
        App_Settings settings;
        apply_config(ini::load_text(text), host, settings);
        return settings;
    }

    testsupport::Temp_Dir dir;
    vfsys::Context vfs;
    Fake_Display display;
    // Must stay declared after display: members initialise in declaration order, and facts()
    // captures display's address.
    Display_Facts facts = display.facts();
    Config_Host host;
};

}  // namespace fumorant2::testing
