#pragma once
// The game's saved settings and progress: coins, unlocks, options.
//
// Reads and writes touch an in-memory cache only. Flush() seals everything
// written since the previous flush into the frame's transaction; EndFrame()
// (the store system's end-of-frame phase) hands that transaction to the store
// thread, which commits transactions in order (SQLite, WAL,
// synchronous=FULL). So everything a frame flushes, a purchase's coins and
// its gun, is on disk together or not at all. The frame thread never waits on
// the disk; WaitDurable() is for the moments that may (leaving the game,
// loading a scene).
//
// Every member except DurableTicket() belongs to the thread that made the
// store (the frame thread).

#include "platform/store/StoreValues.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
  static constexpr std::string_view FileName{"prefs.sqlite3"};

  // dataDir / FileName, or an empty path (memory-only) when there is no data folder.
  static std::filesystem::path FileIn(const std::filesystem::path& dataDir);

  // Memory-only: nothing is loaded or saved. For tests and for a session
  // without a data folder.
  PreferenceStore();
  // Loads `file` (creating it on first run) before returning. An empty path
  // is memory-only. A file that cannot be used is handled and logged; the
  // store always ends up usable, from memory if need be. A file that cannot
  // be written yet is opened again in the background once there is something
  // to save.
  explicit PreferenceStore(std::filesystem::path file);
  // Flushes, ends the frame, then waits for the queue to drain (or for the
  // store to give up on the disk, logging what was not saved).
  ~PreferenceStore();

  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // A read returns the fallback while the key is absent or holds another kind.
  int ReadInt(std::string_view key, int fallback = 0) const;
  float ReadFloat(std::string_view key, float fallback = 0.f) const;
  std::string ReadString(std::string_view key, std::string_view fallback = {}) const;
  bool Contains(std::string_view key) const;
  // Whether the key holds an integer (a key holding a float or a text reads as absent to ReadInt).
  bool HoldsInt(std::string_view key) const;
  // Every value as the game reads it now, in no set order (run digests walk it).
  const prefs::ValueMap& values() const { return cache_; }

  // Seen by every later read at once; on disk after the next Flush() commits.
  // A write replaces the key's value whatever kind it held.
  void WriteInt(std::string_view key, int value);
  void WriteFloat(std::string_view key, float value);
  void WriteString(std::string_view key, std::string_view value);
  void Remove(std::string_view key);
  void RemoveAll();

  // Seals everything written since the last flush into this frame's
  // transaction and returns its ticket: durable once DurableTicket() reaches
  // it. With nothing new it returns the previous ticket. Never touches disk.
  uint64_t Flush();
  // Hands this frame's flushes to the store thread as one transaction. Writes
  // made since the last flush stay for a later one.
  void EndFrame();
  // Ends the frame, then blocks until every flushed ticket is committed, or
  // until the store has given up on the disk for now (then it returns with
  // the changes still queued in memory and retried in the background).
  void WaitDurable();
  // The newest committed ticket (0 before the first commit). Any thread.
  uint64_t DurableTicket() const;

  // Called on the store thread with the newest committed ticket after each
  // commit; every earlier ticket is committed too. It must be quick and must
  // not call back into the store. Pass {} to stop.
  void SetCommitListener(std::function<void(uint64_t ticket)> listener);

  // Whether the file is open for writing: false for a memory-only store, and
  // while a file that could not be opened for writing has not opened yet.
  bool persistent() const;
  const std::filesystem::path& path() const { return path_; }

private:
  struct Worker;

  prefs::StoredValue& Slot(std::string_view key);
  void Changed();

  std::filesystem::path path_;
  prefs::ValueMap cache_;
  std::unique_ptr<prefs::ChangeBatch> pending_; // written since the last Flush()
  std::unique_ptr<prefs::ChangeBatch> frame_;   // flushed this frame, handed over at EndFrame()
  uint64_t issued_ = 0;                         // newest ticket handed out
  bool memoryDirty_ = false;                    // memory-only: something to give a ticket to
  std::unique_ptr<Worker> worker_;              // null when memory-only for good
};

} // namespace engine
