// The fuzz targets, one line each: OUTPOST_FUZZ_TARGET(name, FuzzFunction). The name is the
// target's corpus folder (corpus/<name>/) and its scripts/fuzz.sh name; FuzzFunction lives in
// <Function without "Fuzz">Fuzz.cpp (FuzzWeapons in WeaponsFuzz.cpp). CMakeLists.txt reads this
// list too, so a new target is its source file, its corpus folder and one line here.
// No include guard: FuzzTargets.h reads the list twice.
OUTPOST_FUZZ_TARGET(level_records, FuzzLevelRecords)           // levels/mode<N>.json, every field of each record
OUTPOST_FUZZ_TARGET(mission_flow, FuzzMissionFlow)             // gameplay.json and shop.json's gun awards
OUTPOST_FUZZ_TARGET(ads_config, FuzzAdsConfig)                 // ads.json
OUTPOST_FUZZ_TARGET(bindings, FuzzBindings)                    // the data folder's input_bindings.json
OUTPOST_FUZZ_TARGET(replay, FuzzReplay)                        // a --record file
OUTPOST_FUZZ_TARGET(store_values, FuzzStoreValues)             // rows of the store's table (StoreValuesFuzz.cpp)
OUTPOST_FUZZ_TARGET(store_batches, FuzzStoreBatches)           // flushes folded into one (StoreBatchesFuzz.cpp)
OUTPOST_FUZZ_TARGET(document, FuzzDocument)                    // any JSON, read every way the reader reads
OUTPOST_FUZZ_TARGET(weapons, FuzzWeapons)                      // weapons.json
OUTPOST_FUZZ_TARGET(environments, FuzzEnvironments)            // environments/common.json and a place's file
OUTPOST_FUZZ_TARGET(menus, FuzzMenus)                          // menu.json, shop.json's gun shop, rewards.json
OUTPOST_FUZZ_TARGET(gameplay, FuzzGameplay)                    // gameplay.json
OUTPOST_FUZZ_TARGET(animators, FuzzAnimators)                  // an animator controller or a shared clip file
OUTPOST_FUZZ_TARGET(enemy_table, FuzzEnemyTable)               // enemies.json
OUTPOST_FUZZ_TARGET(hud_layout, FuzzHudLayout)                 // the data folder's hud_layout.json
OUTPOST_FUZZ_TARGET(checkpoint_records, FuzzCheckpointRecords) // levels/mode<N>.json's checkpoint chains
