// The hand-off of PNG runs to the dynamically linked twin program.
#include "converter/png_handoff.h"

#include <unistd.h>

#include "converter/picture_load.h"
#include "converter/preview_picture.h"

namespace {

bool is_prefix(char c)
{
    return c == '-' || c == '/' || c == ':' || c == '\\';
}

// The directory part of a path, with its final slash; empty for a bare name.
std::string directory_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

bool run_may_need_png(int argc, char** argv)
{
    if (argc < 3 || argv == nullptr || argv[1] == nullptr)
        return false;
    for (int i = 3; i < argc && argv[i] != nullptr; ++i) {
        const char* text = argv[i];
        if (text[0] != '\0' && is_prefix(text[0]) && (text[1] == 'v' || text[1] == 'V') &&
            preview_is_png(text + 2))
            return true;
    }
    // PNG pictures are recognised in regular files only: a pipe or a device is read by the PCX
    // reader as it always was. A name that leads nowhere gives the same refusal in both programs.
    return picture_file_is_png(argv[1]);
}

std::string png_twin_path(const std::string& self)
{
    const std::string dir = directory_of(self);
    if (dir.empty())
        return {};
#ifdef TARNOV_TWIN_FROM_BINDIR
    const std::string places[] = {dir + png_twin_name, dir + TARNOV_TWIN_FROM_BINDIR "/" + png_twin_name};
#else
    const std::string places[] = {dir + png_twin_name};
#endif
    for (const std::string& place : places)
        if (access(place.c_str(), X_OK) == 0)
            return place;
    return {};
}

void hand_png_run_to_twin(int argc, char** argv)
{
    if (!run_may_need_png(argc, argv))
        return;
    // The program's own file, whatever argv[0] says and wherever the run was started.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return;
    self[length] = '\0';
    const std::string twin = png_twin_path(self);
    if (!twin.empty())
        execv(twin.c_str(), argv);
}
