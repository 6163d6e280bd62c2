#pragma once

#include <cmath>

// Slew-limited tube gain stage. Small signals see a one-pole lowpass at the block's
// cutoff and a steady-state gain of 95.5 x drive; large or fast ones are limited to a
// change of 2 x rate per sample of the integrator.
struct TubeBlock
{
    double stateLeft = 0.0;
    double biasLeft = 0.0;
    double stateRight = 0.0;
    double biasRight = 0.0;
    double rate = 0.0;
    double inputScale = 100.005;
    double biasScale = 1.00005e-4;
    double outputScale = 9.55e-5;

    // Constants for a model running at `sampleRate` with integrator cutoff `cutoffHz`;
    // clears the state.
    void setUp (float sampleRate, double cutoffHz) noexcept
    {
        const double pi = 3.14159265358979323846;
        rate = (1.0 - std::exp (-2.0 * pi * cutoffHz / static_cast<double> (sampleRate))) * 9999.50002499875;
        inputScale = 100.005;
        biasScale = 1.00005e-4;
        outputScale = 9.55e-5;
        clear();
    }

    void clear() noexcept { stateLeft = biasLeft = stateRight = biasRight = 0.0; }

    double processLeft (double x, double drive) noexcept { return step (x, drive, stateLeft, biasLeft); }
    double processRight (double x, double drive) noexcept { return step (x, drive, stateRight, biasRight); }

private:
    double step (double x, double drive, double& state, double& bias) const noexcept
    {
        const double t = std::tanh (x * drive * inputScale);
        state += rate * (t - bias);
        bias = 1.0 - 2.0 / (std::exp (2.0 * biasScale * state) + 1.0);
        return outputScale * state;
    }
};
