#include "shell/colour_file.h"

#include "platform/file_identity.h"
#include "platform/host_files.h"
#include "platform/run_time_error.h"

namespace Shell {

void ApplyColourBytes(ColourScheme& scheme, const std::string& bytes) {
    int* slots[] = {&scheme.NormalFg,    &scheme.NormalBg,    &scheme.SpareFg, &scheme.SpareBg,
                    &scheme.HighlightFg, &scheme.HighlightBg, &scheme.BarFg,   &scheme.BarBg};
    for (std::size_t k = 0; k < 8 && k < bytes.size(); ++k) *slots[k] = static_cast<unsigned char>(bytes[k]);
}

void LoadColourFile(ColourScheme& scheme) {
    std::int64_t length = Platform::FileSizeIfExists(ColourFileName);
    if (length < 0) return;  // missing: nothing to create and delete again
    // Only an empty regular file is deleted: a FIFO or a device (size 0 as
    // well) is not the programs' to remove, and the open below refuses it.
    if (length == 0 && Platform::IsRegularFile(ColourFileName)) {
        Platform::DeleteFileIfExists(ColourFileName);
        return;
    }
    Platform::File file = Platform::OpenFile(ColourFileName, Platform::OpenMode::Read);
    char bytes[8];
    std::size_t got = Platform::ReadAt(file, 0, bytes, sizeof bytes);
    Platform::CloseFile(file);
    ApplyColourBytes(scheme, std::string(bytes, got));
}

void CheckColourScheme(const ColourScheme& scheme) {
    auto foregroundOk = [](int colour) { return colour >= 0 && colour <= 31; };
    auto backgroundOk = [](int colour) { return colour >= 0 && colour <= 15; };
    bool ok = foregroundOk(scheme.NormalFg) && backgroundOk(scheme.NormalBg) &&
              foregroundOk(scheme.HighlightFg + BlinkOffset) && backgroundOk(scheme.HighlightBg) &&
              foregroundOk(scheme.BarFg) && backgroundOk(scheme.BarBg);
    if (!ok) throw Platform::RunTimeError(Platform::ErrorIllegalFunction);
}

}  // namespace Shell
