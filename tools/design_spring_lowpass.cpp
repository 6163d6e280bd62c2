// Designs the coefficient sets of the spring reverb's tenth-order lowpass filters and
// writes them as a C++ header. The build runs it (effects/CMakeLists.txt) and the
// spring's filters include what it writes from the build tree:
//
//   build/generated/effects/spring/SpringLowpassCoefficients.h
//
// Each set is a Chebyshev type I lowpass of order 10 made digital by the bilinear
// transform with the corner pre-warped, normalised to unity gain at DC. The passband
// ripple is 0.04355 dB and the half-power point (3.0103 dB below the DC gain) lies at
// 5001.4 Hz at the band's nominal rate. Two sets (44100 and 48000 Hz) have long been
// in use with the digits kept below; they are written out exactly as they stand and
// the program reports how far its own design lies from them.

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

namespace
{
using Real = long double;
using Complex = std::complex<Real>;

constexpr int order = 10;
constexpr Real pi = 3.141592653589793238462643383279502884L;
constexpr Real rippleDb = 0.04355L;
constexpr Real cornerHz = 5001.4L;
constexpr double nominalRates[] { 22050.0, 24000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
constexpr int setCount = static_cast<int> (sizeof (nominalRates) / sizeof (nominalRates[0]));

struct Design
{
    Real b0 = 0;
    Real c[order] {}; // denominator 1 - c1 z^-1 - ... - c10 z^-10
};

// A set kept as text so that its digits reach the header unchanged.
struct KeptSet
{
    int index;
    const char* b0;
    const char* c[order];
};

const KeptSet keptSets[] {
    { 2, "2.43483470815822e-07",
      { "7.61910976108542", "-27.0827109419514", "58.9604193403119", "-86.8723830484039", "90.3767267027423",
        "-67.1587946228806", "35.1726670625327", "-12.4194322348154", "2.66939547442559", "-0.26524682012074" } },
    { 3, "1.07867800664936e-07",
      { "7.88419166325324", "-28.8082617655374", "64.1041925126675", "-96.0501297881007", "101.140347353014",
        "-75.7347558438401", "39.7979999477331", "-14.0406991212095", "3.00255946525981", "-0.295554879867608" } },
};

Design design (Real sampleRate)
{
    const Real epsilon = std::sqrt (std::pow (10.0L, rippleDb / 10.0L) - 1.0L);
    const Real v0 = std::asinh (1.0L / epsilon) / order;

    // Prototype (ripple edge at 1 rad/s) frequency where the gain is half the DC power:
    // (1 + e^2) / (1 + e^2 T(w)^2) = 1/2 with T the Chebyshev polynomial.
    const Real halfPowerPrototype = std::cosh (std::acosh (std::sqrt (1.0L + 2.0L * epsilon * epsilon) / epsilon) / order);
    const Real warpedCorner = std::tan (pi * cornerHz / sampleRate);
    const Real scale = warpedCorner / halfPowerPrototype;

    Complex polynomial[order + 1] {};
    polynomial[0] = 1;
    for (int k = 1; k <= order; ++k)
    {
        const Real theta = (2 * k - 1) * pi / (2 * order);
        const Complex analogPole (-std::sinh (v0) * std::sin (theta), std::cosh (v0) * std::cos (theta));
        const Complex s = analogPole * scale;
        const Complex z = (Real (1) + s) / (Real (1) - s); // bilinear map with s = (1 - z^-1) / (1 + z^-1)
        for (int i = order; i >= 1; --i)
            polynomial[i] -= z * polynomial[i - 1];
    }

    // The gain is made unity at DC for the denominator as it will be stored (rounded to
    // double): its sum nearly cancels, so rounding after normalising would cost digits.
    Design d;
    Real denominatorAtDc = 1;
    for (int i = 1; i <= order; ++i)
    {
        d.c[i - 1] = static_cast<double> (-polynomial[i].real());
        denominatorAtDc -= d.c[i - 1];
    }
    d.b0 = denominatorAtDc / 1024.0L; // (1 + z^-1)^10 is 1024 at DC
    return d;
}

const KeptSet* keptSetFor (int index)
{
    for (const auto& kept : keptSets)
        if (kept.index == index)
            return &kept;
    return nullptr;
}

Real worstRelativeDifference (const Design& d, const KeptSet& kept)
{
    Real worst = std::fabs (d.b0 / std::stold (kept.b0) - 1);
    for (int i = 0; i < order; ++i)
        worst = std::fmax (worst, std::fabs (d.c[i] / std::stold (kept.c[i]) - 1));
    return worst;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s output-header\n", argv[0]);
        return 2;
    }
    FILE* out = std::fopen (argv[1], "w");
    if (out == nullptr)
    {
        std::fprintf (stderr, "cannot write %s\n", argv[1]);
        return 1;
    }

    std::fprintf (out,
                  "#pragma once\n\n"
                  "// Written by tools/design_spring_lowpass.cpp; change the program, not this file.\n"
                  "//\n"
                  "// Tenth-order Chebyshev type I lowpass sets, bilinear with pre-warped corner, unity gain\n"
                  "// at DC, passband ripple %.5Lf dB, half-power point %.1Lf Hz at the nominal rate of each\n"
                  "// set. Transfer function b0 (1 + z^-1)^10 / (1 - c1 z^-1 - ... - c10 z^-10).\n"
                  "// The 44100 and 48000 Hz sets are the long-standing digits, kept as they are.\n\n"
                  "struct TenthOrderLowpassSet\n{\n    double b0;\n    double c[10];\n};\n\n"
                  "namespace SpringLowpassCoefficients\n{\n"
                  "constexpr int setCount = %d;\n\n"
                  "constexpr double nominalRates[setCount] {",
                  rippleDb, cornerHz, setCount);
    for (int s = 0; s < setCount; ++s)
        std::fprintf (out, "%s%.1f", s == 0 ? " " : ", ", nominalRates[s]);
    std::fprintf (out, " };\n\nconstexpr TenthOrderLowpassSet sets[setCount] {\n");

    for (int s = 0; s < setCount; ++s)
    {
        const Design d = design (nominalRates[s]);
        std::fprintf (out, "    { // %.0f Hz\n", nominalRates[s]);
        if (const KeptSet* kept = keptSetFor (s))
        {
            std::printf ("%.0f Hz: kept set, design differs by at most %.3Lg relative\n",
                         nominalRates[s], worstRelativeDifference (d, *kept));
            std::fprintf (out, "      %s,\n      { ", kept->b0);
            for (int i = 0; i < order; ++i)
                std::fprintf (out, "%s%s", kept->c[i], i + 1 < order ? (i == 4 ? ",\n        " : ", ") : " } },\n");
        }
        else
        {
            std::printf ("%.0f Hz: designed\n", nominalRates[s]);
            std::fprintf (out, "      %.17Lg,\n      { ", d.b0);
            for (int i = 0; i < order; ++i)
                std::fprintf (out, "%.17Lg%s", d.c[i], i + 1 < order ? (i == 4 ? ",\n        " : ", ") : " } },\n");
        }
    }
    std::fprintf (out, "};\n} // namespace SpringLowpassCoefficients\n");
    std::fclose (out);
    return 0;
}
