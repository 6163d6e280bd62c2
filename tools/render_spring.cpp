// Renders the spring reverb's response to an impulse and to a plucked note into WAV
// files (32-bit float) for listening and for spectrograms.
//
//   cmake --build build --target render_spring
//   build/render_spring /tmp 44100
//
// Writes spring_impulse_<rate>.wav (the wet signal alone, stereo) and
// spring_pluck_<rate>.wav (dry plus wet at a wet level of 0.5, mono).

#include "effects/spring/Spring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
void putU32 (FILE* f, std::uint32_t v)
{
    const unsigned char b[4] { static_cast<unsigned char> (v), static_cast<unsigned char> (v >> 8),
                               static_cast<unsigned char> (v >> 16), static_cast<unsigned char> (v >> 24) };
    std::fwrite (b, 1, 4, f);
}

void putU16 (FILE* f, std::uint16_t v)
{
    const unsigned char b[2] { static_cast<unsigned char> (v), static_cast<unsigned char> (v >> 8) };
    std::fwrite (b, 1, 2, f);
}

// Interleaved float samples as a RIFF/WAVE file, format 3 (IEEE float, with the fact
// chunk that format asks for), little-endian.
bool writeWav (const std::string& path, const std::vector<float>& interleaved, int channels, int rate)
{
    FILE* f = std::fopen (path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const auto dataBytes = static_cast<std::uint32_t> (interleaved.size() * 4);
    const auto frames = static_cast<std::uint32_t> (interleaved.size() / static_cast<size_t> (channels));
    std::fwrite ("RIFF", 1, 4, f);
    putU32 (f, 4 + 26 + 12 + 8 + dataBytes);
    std::fwrite ("WAVEfmt ", 1, 8, f);
    putU32 (f, 18);
    putU16 (f, 3);
    putU16 (f, static_cast<std::uint16_t> (channels));
    putU32 (f, static_cast<std::uint32_t> (rate));
    putU32 (f, static_cast<std::uint32_t> (rate * channels * 4));
    putU16 (f, static_cast<std::uint16_t> (channels * 4));
    putU16 (f, 32);
    putU16 (f, 0); // no extension
    std::fwrite ("fact", 1, 4, f);
    putU32 (f, 4);
    putU32 (f, frames);
    std::fwrite ("data", 1, 4, f);
    putU32 (f, dataBytes);
    for (float x : interleaved)
    {
        std::uint32_t bits = 0;
        static_assert (sizeof bits == sizeof x, "float is 32 bits");
        std::memcpy (&bits, &x, 4);
        putU32 (f, bits);
    }
    return std::fclose (f) == 0;
}

std::unique_ptr<Spring> makeSpring (float rate, float mix)
{
    auto spring = std::make_unique<Spring>();
    spring->setSampleRate (rate);
    spring->setOn (1.0f);
    spring->setMix (mix);
    spring->reset();
    return spring;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s output-folder sample-rate\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int rate = std::atoi (argv[2]);
    if (rate < 8000 || rate > 384000)
    {
        std::fprintf (stderr, "sample rate must lie between 8000 and 384000\n");
        return 2;
    }
    const float fs = static_cast<float> (rate);
    const int length = rate * 4;
    constexpr int block = 256;

    // Impulse, wet signal alone (output minus the dry input), stereo.
    {
        auto spring = makeSpring (fs, 1.0f);
        std::vector<float> left (static_cast<size_t> (length), 0.0f);
        std::vector<float> right (static_cast<size_t> (length), 0.0f);
        left[0] = right[0] = 1.0f;
        for (int start = 0; start < length; start += block)
            spring->processStereo (left.data() + start, right.data() + start, std::min (block, length - start));
        left[0] -= 1.0f;
        right[0] -= 1.0f;
        std::vector<float> interleaved;
        for (int n = 0; n < length; ++n)
        {
            interleaved.push_back (left[static_cast<size_t> (n)]);
            interleaved.push_back (right[static_cast<size_t> (n)]);
        }
        const auto path = folder + "/spring_impulse_" + std::to_string (rate) + ".wav";
        if (! writeWav (path, interleaved, 2, rate))
            return 1;
        std::printf ("wrote %s\n", path.c_str());
    }

    // Plucked note (A2 with decaying harmonics, 0.6 s), dry plus wet, mono.
    {
        auto spring = makeSpring (fs, 0.5f);
        std::vector<float> samples (static_cast<size_t> (length), 0.0f);
        const double pi = 3.14159265358979323846;
        for (int n = 0; n < rate * 6 / 10; ++n)
        {
            const double t = n / static_cast<double> (rate);
            double value = 0.0;
            for (int h = 1; h <= 8; ++h)
                value += std::sin (2.0 * pi * 110.0 * h * t) * std::exp (-t * (4.0 + 3.0 * h)) / h;
            samples[static_cast<size_t> (n)] = static_cast<float> (0.4 * value);
        }
        for (int start = 0; start < length; start += block)
            spring->processMono (samples.data() + start, std::min (block, length - start));
        const auto path = folder + "/spring_pluck_" + std::to_string (rate) + ".wav";
        if (! writeWav (path, samples, 1, rate))
            return 1;
        std::printf ("wrote %s\n", path.c_str());
    }
    return 0;
}
