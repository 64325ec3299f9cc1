/*
 * Turns one or two parameter values into a weight for each child of a blend tree. The entry point
 * clears the weights and replaces non-finite inputs by 0, then hands over to the 1D or the 2D
 * method. Both rely on at least one child being there.
 */
#include "engine/animation/BlendTreeWeights.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

void Weights1D(const std::vector<ChildMotion>& children, float x, std::vector<float>& w) {
    const std::size_t n = children.size();
    if (!(x > children.front().threshold)) {
        w.front() = 1;
        return;
    }
    if (!(x < children.back().threshold)) {
        w.back() = 1;
        return;
    }
    // children[i].threshold <= x < children[i + 1].threshold, so the span is not empty.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float lo = children[i].threshold;
        const float hi = children[i + 1].threshold;
        // Thresholds 0, 2, 6 with x = 3 stop at i = 1: t = (3 - 2) / (6 - 2) = 0.25, giving
        // weights 0, 0.75, 0.25. Where neighbours share a threshold, x < hi passes over their
        // empty span.
        if (x < hi) {
            const float t = (x - lo) / (hi - lo);
            w[i] = 1 - t;
            w[i + 1] = t;
            return;
        }
    }
}

void WeightsFreeform2D(const std::vector<ChildMotion>& children, Vector2 p, std::vector<float>& w) {
    const std::size_t n = children.size();
    float total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 pi = children[i].position;
        float weight = 1;
        for (std::size_t j = 0; j < n && weight > 0; ++j) {
            const Vector2 pij = children[j].position - pi;
            const float lengthSq = pij.SqrMagnitude();
            // A child at the same point has no direction to measure along, and its zero length
            // would be a division by zero.
            if (j == i || lengthSq <= 0) {
                continue;
            }
            const float along = Vector2::Dot(p - pi, pij) / lengthSq;
            weight = std::min(weight, std::clamp(1 - along, 0.0f, 1.0f));
        }
        w[i] = weight;
        total += weight;
    }
    // The raw weights need not sum to 1: children at (0,0), (1,0) and (0,1) with p = (0.5,0.5) get
    // 0.5 each, a total of 1.5, and end at a third each.
    if (total > 0) {
        for (float& x : w) {
            x /= total;
        }
        return;
    }
    // Not reached for finite points; kept so that weights always sum to 1.
    std::fill(w.begin(), w.end(), 1.0f / static_cast<float>(n));
}

}  // namespace

void BlendTreeWeights(const BlendTree& tree, float x, float y, std::vector<float>& weights) {
    // The 1D method writes just the one or two children that play, so the others must already be
    // 0.
    weights.assign(tree.children.size(), 0.0f);
    if (tree.children.empty()) {
        return;
    }
    if (!std::isfinite(x)) {
        x = 0;
    }
    if (!std::isfinite(y)) {
        y = 0;
    }
    if (tree.type == BlendTreeType::Simple1D) {
        Weights1D(tree.children, x, weights);
    } else {
        WeightsFreeform2D(tree.children, Vector2{x, y}, weights);
    }
}

}  // namespace engine
