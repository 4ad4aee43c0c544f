#pragma once
// Models built with the kit as the game will build its own: two guns, three props and a soldier.
// Everything faces +Z (guns point along it, sights up), so +X is a model's right; people and
// props stand on y = 0.

#include "content/ModelKit.h"

#include <vector>

namespace showcase {

using content::ModelPart;
using content::ModelShape;
using content::Paint;
using enum content::ModelShape;
using enum content::Paint;

// One part a line: the tables read as the models do.
// clang-format off

// A service pistol, 0.2 m long.
inline constexpr ModelPart kPistol[] = {
    {.name = "Slide", .shape = Chamfer, .size = {0.03f, 0.032f, 0.19f}, .at = {0, 0.046f, 0.005f}},
    {.name = "Frame", .size = {0.028f, 0.02f, 0.15f}, .at = {0, 0.02f, 0}},
    {.name = "Muzzle", .shape = Cylinder, .size = {0.013f, 0.004f, 0.013f}, .at = {0, 0.046f, 0.1f}, .turn = {90, 0, 0}, .paint = Rubber},
    {.name = "Grip", .shape = Chamfer, .size = {0.031f, 0.105f, 0.045f}, .at = {0, -0.035f, -0.055f}, .turn = {14, 0, 0}, .paint = Rubber},
    {.name = "MagazineBase", .size = {0.03f, 0.009f, 0.048f}, .at = {0, -0.052f, 0}, .parent = "Grip"},
    {.name = "TriggerGuard", .size = {0.008f, 0.006f, 0.045f}, .at = {0, -0.012f, 0.005f}},
    {.name = "GuardFront", .size = {0.008f, 0.03f, 0.006f}, .at = {0, 0.0f, 0.028f}},
    {.name = "Trigger", .size = {0.005f, 0.018f, 0.006f}, .at = {0, 0.0f, -0.002f}, .turn = {15, 0, 0}},
    {.name = "FrontSight", .size = {0.004f, 0.007f, 0.007f}, .at = {0, 0.065f, 0.09f}},
    {.name = "RearSight", .size = {0.024f, 0.007f, 0.007f}, .at = {0, 0.065f, -0.082f}},
    {.name = "Hammer", .size = {0.008f, 0.014f, 0.008f}, .at = {0, 0.06f, -0.095f}, .turn = {-30, 0, 0}},
};

// An assault rifle with wooden furniture, 0.94 m long.
inline constexpr ModelPart kAssaultRifle[] = {
    {.name = "Receiver", .shape = Chamfer, .size = {0.05f, 0.07f, 0.3f}, .at = {0, 0, 0}},
    {.name = "DustCover", .shape = Chamfer, .size = {0.046f, 0.022f, 0.27f}, .at = {0, 0.045f, -0.01f}},
    {.name = "Handguard", .shape = Chamfer, .size = {0.056f, 0.05f, 0.19f}, .at = {0, 0.002f, 0.245f}, .paint = Wood},
    {.name = "GasTube", .shape = Cylinder, .size = {0.02f, 0.2f, 0.02f}, .at = {0, 0.043f, 0.25f}, .turn = {90, 0, 0}, .paint = Wood},
    {.name = "Barrel", .shape = Cylinder, .size = {0.018f, 0.2f, 0.018f}, .at = {0, 0.012f, 0.42f}, .turn = {90, 0, 0}},
    {.name = "Muzzle", .shape = Cylinder, .size = {0.027f, 0.055f, 0.027f}, .at = {0, 0.012f, 0.54f}, .turn = {90, 0, 0}},
    {.name = "FrontSight", .shape = Wedge, .size = {0.012f, 0.05f, 0.03f}, .at = {0, 0.045f, 0.49f}},
    {.name = "RearSight", .size = {0.03f, 0.018f, 0.045f}, .at = {0, 0.064f, 0.13f}},
    {.name = "Magazine", .shape = Chamfer, .size = {0.03f, 0.12f, 0.07f}, .at = {0, -0.085f, 0.085f}, .turn = {-12, 0, 0}},
    {.name = "MagazineCurve", .shape = Chamfer, .size = {0.03f, 0.1f, 0.066f}, .at = {0, -0.095f, 0.02f}, .turn = {-22, 0, 0}, .parent = "Magazine"},
    {.name = "Grip", .shape = Chamfer, .size = {0.032f, 0.1f, 0.042f}, .at = {0, -0.075f, -0.09f}, .turn = {18, 0, 0}, .paint = Rubber},
    {.name = "TriggerGuard", .size = {0.01f, 0.006f, 0.07f}, .at = {0, -0.052f, -0.03f}},
    {.name = "Stock", .shape = Chamfer, .size = {0.045f, 0.08f, 0.22f}, .at = {0, -0.03f, -0.25f}, .turn = {-6, 0, 0}, .paint = Wood},
    {.name = "Butt", .shape = Chamfer, .size = {0.046f, 0.13f, 0.02f}, .at = {0, -0.02f, -0.115f}, .paint = Rubber, .parent = "Stock"},
};

// A wooden ammunition crate, 0.9 m long.
inline constexpr ModelPart kCrate[] = {
    {.name = "Body", .size = {0.9f, 0.6f, 0.6f}, .at = {0, 0.3f, 0}, .paint = Planks},
    {.name = "Post", .shape = Chamfer, .size = {0.06f, 0.62f, 0.06f}, .at = {0.43f, 0.31f, -0.28f}, .paint = Wood, .mirrored = true},
    {.name = "BackPost", .shape = Chamfer, .size = {0.06f, 0.62f, 0.06f}, .at = {0.43f, 0.31f, 0.28f}, .paint = Wood, .mirrored = true},
    {.name = "Rim", .shape = Chamfer, .size = {0.92f, 0.06f, 0.62f}, .at = {0, 0.6f, 0}, .paint = Wood},
    {.name = "Brace", .size = {0.98f, 0.07f, 0.03f}, .at = {0, 0.3f, -0.31f}, .turn = {0, 0, 31}, .paint = Wood},
    {.name = "Stencil", .size = {0.3f, 0.12f, 0.004f}, .at = {0.2f, 0.42f, -0.302f}, .paint = Olive},
};

// A 200-litre drum.
inline constexpr ModelPart kBarrel[] = {
    {.name = "Drum", .shape = Cylinder, .size = {0.58f, 0.86f, 0.58f}, .at = {0, 0.44f, 0}, .paint = Olive},
    {.name = "Hoop", .shape = Cylinder, .size = {0.6f, 0.03f, 0.6f}, .at = {0, 0.3f, 0}, .paint = Olive},
    {.name = "HoopTop", .shape = Cylinder, .size = {0.6f, 0.03f, 0.6f}, .at = {0, 0.58f, 0}, .paint = Olive},
    {.name = "Rim", .shape = Cylinder, .size = {0.59f, 0.025f, 0.59f}, .at = {0, 0.875f, 0}, .paint = Rust},
    {.name = "Bung", .shape = Cylinder, .size = {0.06f, 0.02f, 0.06f}, .at = {0.16f, 0.885f, 0.08f}, .paint = Gunmetal},
};

// A soldier 1.8 m tall facing +Z, 15 parts a side; Uniform and Band take the side's colours.
inline constexpr ModelPart kSoldier[] = {
    {.name = "Pelvis", .shape = Chamfer, .size = {0.34f, 0.16f, 0.2f}, .at = {0, 0.99f, 0}, .paint = Uniform},
    {.name = "Torso", .shape = Chamfer, .size = {0.38f, 0.42f, 0.22f}, .at = {0, 0.29f, 0}, .paint = Uniform, .parent = "Pelvis"},
    {.name = "Vest", .shape = Chamfer, .size = {0.41f, 0.3f, 0.27f}, .at = {0, 0.03f, 0}, .paint = Olive, .parent = "Torso"},
    {.name = "Pouch", .shape = Chamfer, .size = {0.085f, 0.1f, 0.05f}, .at = {0.07f, -0.07f, 0.15f}, .paint = Olive, .parent = "Vest", .mirrored = true},
    {.name = "Radio", .shape = Chamfer, .size = {0.07f, 0.13f, 0.045f}, .at = {-0.15f, 0.05f, 0.145f}, .paint = Rubber, .parent = "Vest"},
    {.name = "Neck", .shape = Cylinder, .size = {0.11f, 0.1f, 0.11f}, .at = {0, 0.225f, 0}, .paint = Skin, .parent = "Torso"},
    {.name = "Head", .shape = Chamfer, .size = {0.19f, 0.22f, 0.22f}, .at = {0, 0.135f, 0.01f}, .paint = Skin, .parent = "Neck"},
    {.name = "Helmet", .shape = Sphere, .size = {0.27f, 0.2f, 0.29f}, .at = {0, 0.06f, -0.01f}, .paint = Uniform, .parent = "Head"},
    {.name = "FaceBand", .size = {0.2f, 0.045f, 0.02f}, .at = {0, 0.005f, 0.11f}, .paint = Rubber, .parent = "Head"},
    {.name = "UpperArm", .shape = Capsule, .size = {0.11f, 0.32f, 0.11f}, .at = {0.245f, 0.05f, 0.02f}, .turn = {-15, 0, 6}, .paint = Uniform, .parent = "Torso", .mirrored = true},
    {.name = "ArmBand", .shape = Cylinder, .size = {0.118f, 0.05f, 0.118f}, .at = {0, 0.06f, 0}, .paint = Band, .parent = "UpperArm", .mirrored = true},
    {.name = "LowerArm", .shape = Capsule, .size = {0.095f, 0.3f, 0.095f}, .at = {-0.03f, -0.2f, 0.12f}, .turn = {-70, -30, 0}, .paint = Uniform, .parent = "UpperArm", .mirrored = true},
    {.name = "Hand", .shape = Chamfer, .size = {0.07f, 0.1f, 0.05f}, .at = {0, -0.19f, 0}, .paint = Skin, .parent = "LowerArm", .mirrored = true},
    {.name = "UpperLeg", .shape = Capsule, .size = {0.16f, 0.46f, 0.16f}, .at = {0.1f, -0.29f, 0}, .turn = {0, 0, 3}, .paint = Uniform, .parent = "Pelvis", .mirrored = true},
    {.name = "LowerLeg", .shape = Capsule, .size = {0.13f, 0.44f, 0.13f}, .at = {0, -0.39f, 0}, .paint = Uniform, .parent = "UpperLeg", .mirrored = true},
    {.name = "Boot", .shape = Chamfer, .size = {0.12f, 0.11f, 0.27f}, .at = {0, -0.255f, 0.04f}, .paint = Rubber, .parent = "LowerLeg", .mirrored = true},
};

// clang-format on

} // namespace showcase
