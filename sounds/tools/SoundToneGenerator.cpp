// Writes the suite's event sounds, short tones of its own, as 16-bit mono
// PCM wave files: "alert.wav", a soft two-note chime for every popup, and
// "emergency.wav", a brighter three-pulse call for an urgent group message.
// Usage: sound_tone_generator <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// One note: a sine with its octave, rising quickly and dying away, so the
// tone never clicks at its ends.
struct Note {
    double frequency;
    double seconds;
    double loudness;
};

void appendNote(std::vector<std::int16_t>& samples, const Note& note) {
    const int count = static_cast<int>(note.seconds * kSampleRate);
    const int attack = kSampleRate / 200;
    for (int at = 0; at < count; ++at) {
        const double t = static_cast<double>(at) / kSampleRate;
        const double rise = at < attack ? static_cast<double>(at) / attack : 1.0;
        const double fall = 1.0 - static_cast<double>(at) / count;
        const double envelope = rise * fall * fall;
        const double wave = std::sin(2 * kPi * note.frequency * t) * 0.8 +
                            std::sin(4 * kPi * note.frequency * t) * 0.2;
        samples.push_back(static_cast<std::int16_t>(wave * envelope * note.loudness * 32767));
    }
}

void appendSilence(std::vector<std::int16_t>& samples, double seconds) {
    samples.insert(samples.end(), static_cast<std::size_t>(seconds * kSampleRate), 0);
}

void putLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int at = 0; at < size; ++at)
        bytes.push_back(static_cast<char>((value >> (8 * at)) & 0xFF));
}

std::string waveImage(const std::vector<std::int16_t>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    putLittleEndian(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    putLittleEndian(bytes, 16, 4);              // format block size
    putLittleEndian(bytes, 1, 2);               // PCM
    putLittleEndian(bytes, 1, 2);               // mono
    putLittleEndian(bytes, kSampleRate, 4);     // samples per second
    putLittleEndian(bytes, kSampleRate * 2, 4); // bytes per second
    putLittleEndian(bytes, 2, 2);               // block align
    putLittleEndian(bytes, 16, 2);              // bits per sample
    bytes += "data";
    putLittleEndian(bytes, dataBytes, 4);
    for (const std::int16_t sample : samples)
        putLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    return bytes;
}

std::vector<std::int16_t> alertTone() {
    std::vector<std::int16_t> samples;
    appendNote(samples, {880.0, 0.14, 0.5});
    appendNote(samples, {1318.5, 0.26, 0.5});
    return samples;
}

std::vector<std::int16_t> emergencyTone() {
    std::vector<std::int16_t> samples;
    for (int pulse = 0; pulse < 3; ++pulse) {
        appendNote(samples, {1046.5, 0.11, 0.7});
        appendNote(samples, {784.0, 0.11, 0.7});
        appendSilence(samples, 0.05);
    }
    return samples;
}

bool writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    if (!writeFile(folder / "alert.wav", waveImage(alertTone())) ||
        !writeFile(folder / "emergency.wav", waveImage(emergencyTone()))) {
        std::fprintf(stderr, "cannot write the sounds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
