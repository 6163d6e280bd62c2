#include "dsp/SZBase6ySections.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
using Complex = std::complex<double>;

constexpr int maxDegree = 6;

struct Evaluation
{
    Complex value;
    Complex slope;
    double roundingBound; // of value: below it, z is a root as far as doubles can tell
};

Evaluation evaluate (const double* c, int degree, Complex z) noexcept
{
    Complex value = c[degree];
    Complex slope = 0.0;
    const double magnitude = std::abs (z);
    double absolute = std::abs (c[degree]);
    for (int i = degree - 1; i >= 0; --i)
    {
        slope = slope * z + value;
        value = value * z + c[i];
        absolute = absolute * magnitude + std::abs (c[i]);
    }
    return { value, slope, 8.0 * 2.220446049250313e-16 * absolute };
}

// Starting points for the root iteration from the Newton polygon of the coefficients:
// every edge of the upper convex hull of (i, log|c[i]|) stands for as many roots as
// it is long, of about the magnitude its slope gives. The points are spread round the
// circle off the real axis, so that conjugate pairs can form.
void initialGuesses (const double* c, int degree, Complex* roots) noexcept
{
    int hull[maxDegree + 1];
    int hullSize = 0;
    double logs[maxDegree + 1];
    for (int i = 0; i <= degree; ++i)
    {
        if (c[i] == 0.0)
            continue;
        logs[i] = std::log (std::abs (c[i]));
        while (hullSize >= 2)
        {
            const int a = hull[hullSize - 2];
            const int b = hull[hullSize - 1];
            // Drop b if it lies on or below the line from a to i.
            if ((logs[b] - logs[a]) * (i - a) <= (logs[i] - logs[a]) * (b - a))
                --hullSize;
            else
                break;
        }
        hull[hullSize++] = i;
    }

    const double twoPi = 6.283185307179586;
    int next = 0;
    for (int h = 0; h + 1 < hullSize; ++h)
    {
        const int from = hull[h];
        const int to = hull[h + 1];
        const int count = to - from;
        const double radius = std::exp ((logs[from] - logs[to]) / count);
        for (int m = 0; m < count; ++m)
        {
            const double angle = twoPi * m / count + 0.4 + 0.3 * h;
            roots[next++] = std::polar (radius, angle);
        }
    }
}

// Roots of c[0] + c[1] s + ... + c[degree] s^degree with c[0] and c[degree] non-zero,
// by the simultaneous Aberth iteration on the polynomial rescaled to roots of about
// unit magnitude.
void findRoots (const double* c, int degree, Complex* roots) noexcept
{
    if (degree == 1)
    {
        roots[0] = -c[0] / c[1];
        return;
    }

    const double scale = std::pow (std::abs (c[0] / c[degree]), 1.0 / degree);
    double q[maxDegree + 1];
    double largest = 0.0;
    double power = 1.0;
    for (int i = 0; i <= degree; ++i)
    {
        q[i] = c[i] * power;
        power *= scale;
        largest = std::max (largest, std::abs (q[i]));
    }
    for (int i = 0; i <= degree; ++i)
        q[i] /= largest;

    initialGuesses (q, degree, roots);

    // Each root stops moving once the polynomial's value there is lost in rounding or
    // its steps have become negligible; the iteration ends when all have stopped.
    constexpr int maxIterations = 200;
    bool settled[maxDegree] {};
    int numSettled = 0;
    for (int iteration = 0; iteration < maxIterations && numSettled < degree; ++iteration)
    {
        for (int k = 0; k < degree; ++k)
        {
            if (settled[k])
                continue;
            const Evaluation e = evaluate (q, degree, roots[k]);
            Complex step = 0.0;
            if (std::abs (e.value) > e.roundingBound)
            {
                Complex repulsion = 0.0;
                for (int j = 0; j < degree; ++j)
                    if (j != k && roots[j] != roots[k])
                        repulsion += 1.0 / (roots[k] - roots[j]);
                const Complex newton = e.slope == 0.0 ? Complex (1e-3 * (1.0 + std::abs (roots[k])), 0.0)
                                                      : e.value / e.slope;
                step = newton / (1.0 - newton * repulsion);
                if (! std::isfinite (step.real()) || ! std::isfinite (step.imag()))
                    step = 0.0;
                roots[k] -= step;
            }
            if (std::abs (step) <= 1e-15 * std::abs (roots[k]))
            {
                settled[k] = true;
                ++numSettled;
            }
        }
    }

    for (int k = 0; k < degree; ++k)
        roots[k] *= scale;
}

// Insertion sort for the handful of roots here.
template <typename T, typename Less>
void sortSmall (T* items, int count, Less less) noexcept
{
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && less (items[j], items[j - 1]); --j)
            std::swap (items[j], items[j - 1]);
}

// The root moved in along its ray to magnitude `limit` if it lies beyond.
Complex pulledIn (Complex root, double limit) noexcept
{
    const double magnitude = std::abs (root);
    return magnitude > limit ? root * (limit / magnitude) : root;
}

struct RootGroup
{
    PolynomialFactor factor;
    double magnitude = 0.0;
    int size = 0;
};

PolynomialFactor linearFactor (double root) noexcept
{
    PolynomialFactor f;
    f.degree = 1;
    if (root == 0.0)
        f.c[1] = 1.0;
    else
    {
        f.c[0] = 1.0;
        f.c[1] = -1.0 / root;
    }
    return f;
}

PolynomialFactor product (const PolynomialFactor& x, const PolynomialFactor& y) noexcept
{
    PolynomialFactor f;
    f.degree = x.degree + y.degree;
    for (int i = 0; i <= x.degree; ++i)
        for (int j = 0; j <= y.degree; ++j)
            f.c[i + j] += x.c[i] * y.c[j];
    return f;
}

// (1 - s/z)(1 - s/conj z) = 1 - 2 Re(1/z) s + |1/z|^2 s^2.
PolynomialFactor conjugatePairFactor (Complex root) noexcept
{
    const Complex inverse = 1.0 / root;
    PolynomialFactor f;
    f.degree = 2;
    f.c[0] = 1.0;
    f.c[1] = -2.0 * inverse.real();
    f.c[2] = std::norm (inverse);
    return f;
}
} // namespace

int splitIntoFactors (const double* p, int order, PolynomialFactor* factors, double& scale, double largestRoot)
{
    int degree = std::min (order, maxDegree);
    while (degree >= 0 && p[degree] == 0.0)
        --degree;
    if (degree < 0)
    {
        scale = 0.0;
        return 0;
    }

    int atOrigin = 0;
    while (p[atOrigin] == 0.0)
        ++atOrigin;
    scale = p[atOrigin];

    // Roots of the polynomial without its roots at the origin.
    const int reducedDegree = degree - atOrigin;
    double reduced[maxDegree + 1];
    for (int i = 0; i <= reducedDegree; ++i)
        reduced[i] = p[atOrigin + i] / scale;
    Complex roots[maxDegree];
    if (reducedDegree > 0)
        findRoots (reduced, reducedDegree, roots);

    // Real roots (the origin's included) and conjugate pairs. A root counts as real
    // when its imaginary part is lost in the rounding of a (near) double root.
    double realRoots[maxDegree];
    int numReal = 0;
    for (int i = 0; i < atOrigin; ++i)
        realRoots[numReal++] = 0.0;

    RootGroup groups[maxDegree];
    int numGroups = 0;
    bool used[maxDegree] {};
    const double realTolerance = 1e-7;
    for (int k = 0; k < reducedDegree; ++k)
    {
        if (used[k])
            continue;
        used[k] = true;
        const Complex z = pulledIn (roots[k], largestRoot);
        if (std::abs (z.imag()) <= realTolerance * std::abs (z))
        {
            realRoots[numReal++] = z.real();
            continue;
        }
        // Its partner is the unused root closest to the conjugate.
        int partner = -1;
        double closest = 0.0;
        for (int j = 0; j < reducedDegree; ++j)
        {
            if (used[j])
                continue;
            const double distance = std::abs (roots[j] - std::conj (z));
            if (partner < 0 || distance < closest)
            {
                partner = j;
                closest = distance;
            }
        }
        if (partner < 0)
        {
            realRoots[numReal++] = z.real();
            continue;
        }
        used[partner] = true;
        const Complex pair = 0.5 * (z + std::conj (pulledIn (roots[partner], largestRoot)));
        RootGroup& g = groups[numGroups++];
        g.factor = conjugatePairFactor (pair);
        g.magnitude = std::abs (pair);
        g.size = 2;
    }

    sortSmall (realRoots, numReal, [] (double x, double y) { return std::abs (x) < std::abs (y); });
    for (int i = 0; i + 1 < numReal; i += 2)
    {
        RootGroup& g = groups[numGroups++];
        g.factor = product (linearFactor (realRoots[i]), linearFactor (realRoots[i + 1]));
        g.magnitude = std::abs (realRoots[i]);
        g.size = 2;
    }
    sortSmall (groups, numGroups,
               [] (const RootGroup& x, const RootGroup& y) { return x.magnitude < y.magnitude; });
    if (numReal % 2 != 0)
    {
        RootGroup& g = groups[numGroups++];
        g.factor = linearFactor (realRoots[numReal - 1]);
        g.size = 1;
    }

    for (int i = 0; i < numGroups; ++i)
        factors[i] = groups[i].factor;
    return numGroups;
}

void SZBase6ySections::setSampleRate (float rate)
{
    SZBase6yTII::setSampleRate (rate);
    const bool wanted = rate > directFormMaxRate;
    if (wanted != sectionForm)
    {
        sectionForm = wanted;
        reset();
    }
}

void SZBase6ySections::reset()
{
    SZBase6yTII::reset();
    for (int k = 0; k < numSections; ++k)
    {
        sectionStart[k].clear();
        sectionCurrent[k].clear();
        sectionIncrement[k].clear();
        sectionIncrement[k].a[0] = 0.0; // a[0] stays 1 through a glide
        sectionStateLeft[k] = {};
        sectionStateRight[k] = {};
    }
}

void SZBase6ySections::setAnalogCoefficients (const double* den, const double* num)
{
    if (! sectionForm)
    {
        SZBase6yTII::setAnalogCoefficients (den, num);
        return;
    }

    PolynomialFactor denFactors[numSections];
    PolynomialFactor numFactors[numSections];
    double denScale = 0.0;
    double numScale = 0.0;
    const double farRoot = farRootFactor * 2.0 * static_cast<double> (sampleRate);
    const int numDen = splitIntoFactors (den, 6, denFactors, denScale, farRoot);
    const int numNum = splitIntoFactors (num, 6, numFactors, numScale, farRoot);
    const double gain = denScale != 0.0 ? numScale / denScale : 0.0;

    SZCoefficients<2> newTarget[numSections];
    for (int k = 0; k < numSections; ++k)
    {
        double d[3] { 1.0, 0.0, 0.0 };
        double n[3] { 1.0, 0.0, 0.0 };
        if (k < numDen)
            std::copy (denFactors[k].c, denFactors[k].c + 3, d);
        if (k < numNum)
            std::copy (numFactors[k].c, numFactors[k].c + 3, n);
        if (k == 0)
            for (double& coefficient : n)
                coefficient *= gain;
        analogToDigital (d, n, 2, sampleRate, newTarget[k].a, newTarget[k].b);
        newTarget[k].a[0] = 1.0;
    }

    if (firstUpdate)
    {
        std::copy (newTarget, newTarget + numSections, sectionCurrent);
        firstUpdate = false;
    }
    rampCounter = 0;
    const double step = 1.0 / rampLengthDouble;
    for (int k = 0; k < numSections; ++k)
    {
        for (int i = 0; i < 3; ++i)
        {
            sectionIncrement[k].a[i] = (newTarget[k].a[i] - sectionCurrent[k].a[i]) * step;
            sectionIncrement[k].b[i] = (newTarget[k].b[i] - sectionCurrent[k].b[i]) * step;
        }
        sectionStart[k] = sectionCurrent[k];
    }
}
