/*
 * Hands out one process-wide sound output, falling back to a silent one while none is installed.
 */
#include "platform/scene/AudioOutput.h"

namespace nestovo::scene {
namespace {
class SilentOutput final : public AudioOutput {
public:
    void play(const std::string&) override {}
};
SilentOutput silent;
AudioOutput* installed = nullptr;
}  // namespace

AudioOutput& AudioOutput::shared() { return installed ? *installed : silent; }

// Kept as a bare pointer, so the output must outlive its use; null restores silence.
void AudioOutput::setShared(AudioOutput* output) { installed = output; }

}  // namespace nestovo::scene
