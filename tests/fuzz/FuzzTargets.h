#pragma once
// The fuzz targets: each takes one input (a file's bytes) and feeds it to a loader the way the game
// does. A problem the loader reports is fine; a crash, a sanitizer report or a broken promise of
// the loader's (FuzzCheck) is a fault. libFuzzer calls one through LLVMFuzzerTestOneInput
// (FuzzerEntry.cpp); the corpus replay test calls every one on every file of its corpus.

#include <cstddef>
#include <cstdint>
#include <string_view>

using FuzzFunction = int (*)(const uint8_t* data, size_t size);

int FuzzLevelRecords(const uint8_t* data, size_t size); // levels/mode<N>.json
int FuzzMissionFlow(const uint8_t* data, size_t size);  // gameplay.json and shop.json
int FuzzAdsConfig(const uint8_t* data, size_t size);    // ads.json
int FuzzBindings(const uint8_t* data, size_t size);     // the data folder's input_bindings.json
int FuzzReplay(const uint8_t* data, size_t size);       // a --record file
int FuzzStoreValues(const uint8_t* data, size_t size);  // rows of the store's table (StoreValuesFuzz.cpp)
int FuzzStoreBatches(const uint8_t* data, size_t size); // flushes folded into one (StoreBatchesFuzz.cpp)
int FuzzDocument(const uint8_t* data, size_t size);     // any JSON, read every way the reader reads

struct FuzzTarget {
  std::string_view name; // its corpus folder, corpus/<name>/, and its scripts/fuzz.sh name
  FuzzFunction run;
};

inline constexpr FuzzTarget kFuzzTargets[] = {{"level_records", FuzzLevelRecords},
                                              {"mission_flow", FuzzMissionFlow},
                                              {"ads_config", FuzzAdsConfig},
                                              {"bindings", FuzzBindings},
                                              {"replay", FuzzReplay},
                                              {"store_values", FuzzStoreValues},
                                              {"store_batches", FuzzStoreBatches},
                                              {"document", FuzzDocument}};
