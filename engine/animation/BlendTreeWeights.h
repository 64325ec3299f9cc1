#pragma once

#include <vector>

#include "engine/animation/AnimatorController.h"

namespace engine {

// The weights of a resolved blend tree's children at the parameter values
// `x` (and `y` for a 2D tree), one per child in `weights` (resized), each in
// 0..1 and summing to 1. A tree without children gives none.
//
// Simple1D: below the first threshold the first child, above the last the
// last child, between two neighbours a linear share.
// FreeformCartesian2D: gradient bands; each child's weight is the smallest,
// over every other child, of how far the point still is from that other
// child along the line between them (1 at the child, 0 at the other), then
// all are normalised. Children at the same point share equally.
void BlendTreeWeights(const BlendTree& tree, float x, float y, std::vector<float>& weights);

}  // namespace engine
