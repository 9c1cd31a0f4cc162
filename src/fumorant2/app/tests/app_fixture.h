#pragma once
// An App without a window: the program's node types, a file system over a fresh folder
// with scripted file dialogs, a toolkit context standing in for the platform's, fake
// clocks, and a start-up project.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fumorant2/app/app.h"
#include "fumorant2/app/app_project.h"
#include "fumorant2/nodes/tests/node_project.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/project_save.h"
#include "tessel/harness/harness.h"
#include "testsupport/temp_dir.h"
#include "vfsys/dialog_provider.h"
#include "vfsys/mount_kinds.h"
#include "vfsys/startup.h"
#include "vfsys/vfsys.h"

namespace fumorant2::testing {

// What the next file dialog answers (nothing: cancelled), and what the last one asked.
struct Scripted_Dialogs {
    std::optional<std::string> answer;
    std::string title, dir, file;
    std::vector<vfsys::File_Filter> filters;
    int opened = 0;
};

inline std::optional<std::string> scripted_answer(void* user, std::string_view title, std::string_view dir,
                                                  std::string_view file, std::span<const vfsys::File_Filter> filters) {
    auto* s = static_cast<Scripted_Dialogs*>(user);
    s->opened += 1;
    s->title = title;
    s->dir = dir;
    s->file = file;
    s->filters.assign(filters.begin(), filters.end());
    return std::exchange(s->answer, std::nullopt);
}

inline const vfsys::Dialog_Provider scripted_dialog_provider = {
    "scripted", [](vfsys::Context*) -> std::optional<void*> { return nullptr; }, [](void*) {}, scripted_answer,
    scripted_answer, nullptr,
};

struct Fake_Clock {
    double seconds = 500;
    int64_t utc_ns = 0;
    Clock clock() {
        return {[](void* u) { return static_cast<Fake_Clock*>(u)->seconds; },
                [](void* u) { return static_cast<Fake_Clock*>(u)->utc_ns; }, this};
    }
};

// On `Base`'s set-up (a GL context, for one); App_Test below for the plain one.
template <typename Base>
class App_Test_On : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        if (Base::IsSkipped() || Base::HasFatalFailure()) return;
        set_up = true;
        test_nodes::build_descriptions_once();
        nodes::register_all_node_types(app.node_registry);
        ASSERT_TRUE(vfsys::init(&app.services.vfsys, {"", {vfsys::Init_Flag::MEM, vfsys::Init_Flag::POSIX_PROCESS}, nullptr}));
        {
            taskpool::Lock_Guard<taskpool::Recursive_Mutex> held(app.services.vfsys.mount_mutex);
            vfsys::register_dialog_unlocked(&app.services.vfsys, &scripted_dialog_provider, &dialogs);
        }
        vfsys::set_dialog_provider(&app.services.vfsys, "scripted");
        h.ctx()->vfsys_ctx = &app.services.vfsys;
        platform.ctx = h.ctx();
        platform.user_data = &app;
        app.platform_state = &platform;
        app.main.clock = clock.clock();
        app.settings.general.play_on_load = false;
        // "exe://" over a folder of the test's: the program's own folder holds the recovery
        // file of every program run from it, peers' included.
        vfsys::Context& fs = app.services.vfsys;
        fs.exe_mount = vfsys::mount(&fs, "exe", {vfsys::Mount_Flag::READ, vfsys::Mount_Flag::WRITE, vfsys::Mount_Flag::RECURSIVE},
                                    &vfsys::path_operations, {{vfsys::File_Flag::READ, vfsys::File_Flag::WRITE}, exe_dir.path()});
        ASSERT_NE(fs.exe_mount, nullptr);
        new_project(project_services(app), false);
    }
    void TearDown() override {
        if (!set_up) return;
        delete_project(current_project);
        current_project = nullptr;
        h.ctx()->vfsys_ctx = nullptr;
        vfsys::fini(&app.services.vfsys);
        graph::registry_fini(app.node_registry);
    }

    // A project file in the test's folder.
    std::string saved_project(std::string_view name) {
        const std::string path = dir.file(std::string(name));
        Project* p = new_project_with_graph(graph::new_context(&app.node_registry), app.settings.general);
        EXPECT_TRUE(dump_project(p, &app.services.vfsys, path));
        delete_project(p);
        return path;
    }

    // Marks the current project modified.
    void modify_project() { current_project->undo.commit_counter += 1; }

    const dialog_box::Dialog_Box& dialog() const { return app.main_ui.dialog; }
    void answer_dialog(int64_t button) {
        ASSERT_NE(app.main_ui.dialog.callback, nullptr);
        app.main_ui.dialog.callback(app.main_ui.dialog.user_data, button);
    }

    testsupport::Temp_Dir dir, exe_dir;
    tessel_harness::Harness h;
    tessel_sdl::Platform_State platform;
    Scripted_Dialogs dialogs;
    Fake_Clock clock;
    App app;
    bool set_up = false;
};

using App_Test = App_Test_On<::testing::Test>;

}  // namespace fumorant2::testing
