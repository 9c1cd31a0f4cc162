/*
 * Builds the "$(name)" variable table for output paths and saves project copies for variation
 * runs. get_global_and_user_variables writes the user's variables first, then the built-in ones,
 * which overwrite a user entry with the same key. get_caller_variables flattens the table for the
 * node expanders. Dates come from the app clock's UTC nanoseconds through date_text.
 */
#include "fumorant2/app/path_variables.h"

#include <fmt/format.h>

#include <chrono>

#include "fumorant2/app/app.h"
#include "fumorant2/project/lifecycle.h"
#include "fumorant2/project/project_files.h"
#include "fumorant2/project/project_save.h"
#include "runtime/log.h"
#include "variation_exporter/variation_exporter.h"
#include "vfsys/path.h"
#include "vfsys/vfsys.h"

namespace fumorant2 {

namespace {

std::string project_dir(App& app) {
    // An unsaved project, or none, expands $(projectdir) to ".".
    if (current_project == nullptr || current_project->path.empty()) return ".";
    return vfsys::path_dirname(&app.services.vfsys, current_project->path);
}

std::string project_short_name(App& app) {
    if (current_project == nullptr) return "Untitled";
    return get_project_short_name(current_project, &app.services.vfsys);
}

std::string underscored_version() {
    // Dots become underscores, for example "1.2.3" becomes "1_2_3".
    std::string version(program_version);
    for (char& c : version)
        if (c == '.') c = '_';
    return version;
}

}  // namespace

tessel::Variables get_global_and_user_variables(App& app) {
    tessel::Variables variables;
    // A user variable named "shot" with value "A" is stored under the key "$(shot)".
    for (const User_Variable& v : app.settings.user_variables) variables[fmt::format("$({})", v.name)] = v.value;
    variables["$(project)"] = project_short_name(app);
    variables["$(projectdir)"] = project_dir(app);
    variables["$(date)"] = current_date_text(app, "-");
    variables["$(appversion)"] = underscored_version();
    // The index comes from the variation exporter's config, counted from 1 as the variable's
    // value.
    add_variation_variables(variables, variation_exporter::config.variation_index);
    return variables;
}

std::vector<nodes::Caller_Variable> get_caller_variables(App& app) {
    std::vector<nodes::Caller_Variable> out;
    // Entries come in the table's iteration order.
    for (auto& [key, value] : get_global_and_user_variables(app)) out.push_back({key, value, false});
    return out;
}

void add_variation_variables(tessel::Variables& variables, int64_t variation_index) {
    // Index 6 gives n = 7, so the variables read "7", "7", "07", "007" and "0007"; a number wider
    // than the padding keeps all of its digits.
    const int64_t n = variation_index + 1;
    variables["$(variation)"] = fmt::format("{}", n);
    variables["$(variation#)"] = fmt::format("{}", n);
    variables["$(variation##)"] = fmt::format("{:02}", n);
    variables["$(variation###)"] = fmt::format("{:03}", n);
    variables["$(variation####)"] = fmt::format("{:04}", n);
}

std::string date_text(int64_t utc_ns, std::string_view separator) {
    using namespace std::chrono;
    // floor rounds toward earlier days, so instants before 1970 land on their own day; utc_ns 0
    // with "-" gives "1970-01-01".
    const sys_days day = floor<days>(sys_time<nanoseconds>(nanoseconds(utc_ns)));
    const year_month_day ymd(day);
    return fmt::format("{:04}{}{:02}{}{:02}", int(ymd.year()), separator, unsigned(ymd.month()), separator,
                       unsigned(ymd.day()));
}

std::string current_date_text(App& app, std::string_view separator) {
    return date_text(app.main.clock.utc(), separator);
}

bool variation_project_save(App& app, std::string_view path_template) {
    if (current_project == nullptr) return false;
    const std::string path = tessel::replace_variables(path_template, get_global_and_user_variables(app));
    // The folder creation's result is not checked; the return value depends only on dump_project.
    vfsys::mkdir_all(&app.services.vfsys, vfsys::path_dirname(&app.services.vfsys, path));
    if (dump_project(current_project, &app.services.vfsys, path)) return true;
    // The variation run goes on without this copy.
    runtime::log_error("Could not save the project copy {}", path);
    return false;
}

}  // namespace fumorant2
