// Prints the default camera of a saved project, "pitch=P yaw=Y" in degrees, read back
// through the program's own project loader. Exit code 1 when the file cannot be read or
// is not a project with a camera.

#include "fumorant2/nodes/node_camera.h"
#include "fumorant2/project/project.h"
#include "saved_project.h"

int main(int argc, char** argv) {
    return print_saved_project(argc, argv, "print_default_camera <project file>", [](const fumorant2::Project& project) {
        if (project.camera == nullptr) return 1;
        std::printf("pitch=%.4f yaw=%.4f\n", project.camera->exposed.pitch, project.camera->exposed.yaw);
        return 0;
    });
}
