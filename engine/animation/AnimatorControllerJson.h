#pragma once

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"

namespace engine {

// The controller file formats, loaded through Resources by suffix.
//
// NAME.controller.json (resource path "FOLDER/NAME"):
//   {"parameters": [{"name": "Speed", "type": "Float" | "Int" | "Bool" | "Trigger",
//                    "default": 0 | true}],
//    "clips": [CLIP],
//    "layers": [{"name": "Base", "weight": 1, "defaultState": "Move",
//                "states": [STATE], "anyStateTransitions": [TRANSITION]}]}
//   CLIP: {"name": "Walk", "length": 1.2, "loop": true, "events": [..], "curves": [..]}
//     (the fields of an AnimationClip resource, see AnimationClip.h, plus its name)
//   STATE: {"name": "Move",
//           "clip": "Walk"  or  "blendTree": {"type": "Simple1D" | "FreeformCartesian2D",
//               "parameter": "Speed", "parameterY": "Strafe",
//               "children": [{"clip": "Idle", "threshold": 0, "position": [0, 0]}]},
//             (a child may hold a "blendTree" of the same form instead of a "clip",
//              nested up to kMaxBlendTreeDepth trees deep)
//           "speed": 1, "speedParameter": "IdleSpeedMult",
//           "cycleOffset": 0, "cycleOffsetParameter": "IdleOffset",
//           "loop": true, "transitions": [TRANSITION]}
//   TRANSITION: {"to": "Stun",
//                "conditions": [{"parameter": "Stunned",
//                                "mode": "If" | "IfNot" | "Greater" | "Less" | "Equals" |
//                                        "NotEqual",
//                                "threshold": 0}],
//                "exitTime": 0.9, "duration": 0.25, "canTransitionToSelf": false}
//     (a transition has an exit time when "exitTime" is given; durations in seconds)
//   A clip named by a state or a child is the clip of that name in "clips",
//   else the AnimationClip resource at that path, whose slot name is then the
//   resource's own name.
//
// NAME.overrideController.json (resource path "FOLDER/NAME"):
//   {"controller": "Animators/Human", "clips": [CLIP],
//    "overrides": {"Idle_aim": "Pistol_Idle", "Walk_aim_F": "Clips/Pistol_Walk_F"}}
//   Each override maps a clip of the controller to a clip of "clips" or an
//   AnimationClip resource.
//
// Every problem is a warning naming the file and the place, and the piece at
// fault is left out (see AnimatorController::Create); unknown keys are
// warnings. A file that is not a JSON object loads as nothing.

// `file` names the document in messages.
[[nodiscard]] std::shared_ptr<AnimatorController> ReadAnimatorController(
    const nlohmann::json& document, std::string_view file);
[[nodiscard]] std::shared_ptr<AnimatorOverrideController> ReadAnimatorOverrideController(
    const nlohmann::json& document, std::string_view file);

}  // namespace engine
