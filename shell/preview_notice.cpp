#include "shell/preview_notice.h"

#include "platform/screen.h"

namespace Shell {

void PrintPreviewNotice(const RunSettings& settings) {
    if (!settings.Preview) return;
    Platform::EndLine();
    Platform::WriteText(PreviewNotice);
    Platform::EndLine();
}

}  // namespace Shell
