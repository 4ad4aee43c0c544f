#pragma once
// The headless engine fixture: a fresh Engine per test, stepped in fixed frames, so a rule is
// tested the way the game runs it.

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

constexpr float kFrame = 1.f / 60.f;

class HeadlessEngine : public ::testing::Test {
protected:
  engine::Engine engine;

  // Runs `frames` fixed frames.
  void Step(int frames = 1) { engine.RunFrames(frames, kFrame); }
  // Runs fixed frames until `seconds` of real time have passed.
  void StepSeconds(double seconds);
  // A root object in the active scene.
  engine::SceneObject* Make(std::string name = "Object") { return engine.CreateObject(std::move(name)); }
};

// A fresh folder under the system temp dir, removed with the object.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

} // namespace testing_support
