#pragma once
// The secondary ad network: placements loaded and shown by id, reporting to the listeners passed
// with each call. Listeners are held weakly, so a listener that is gone hears nothing.

#include "platform/ads/AdTypes.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine::ads {

class HouseAdProvider;

class SecondaryInitializationListener {
public:
  virtual ~SecondaryInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const AdError& error) = 0;
};

class SecondaryLoadListener {
public:
  virtual ~SecondaryLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, const AdError& error) = 0;
};

class SecondaryShowListener {
public:
  virtual ~SecondaryShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, const AdError& error) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletion completion) = 0;
};

class SecondaryNetwork {
public:
  explicit SecondaryNetwork(std::shared_ptr<HouseAdProvider> provider) : provider_(std::move(provider)) {}

  // Whether the network runs on this platform (configuration).
  bool isSupported() const;
  bool isInitialized() const { return initialized_; }
  // Initialises with the game's id; an empty id fails.
  void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondaryInitializationListener> listener);
  // Loads a placement of a format (the format tells our house provider which ad to prepare).
  void Load(const std::string& placementId, AdFormat format, std::weak_ptr<SecondaryLoadListener> listener);
  // Shows a loaded placement; a rewarded one completes only when watched to the end.
  void Show(const std::string& placementId, std::weak_ptr<SecondaryShowListener> listener);
  bool IsLoaded(const std::string& placementId) const;
  // A metadata entry, such as ("gdpr", "consent", "false").
  void SetMetaData(const std::string& category, const std::string& key, const std::string& value);
  // The entry as last set, if any.
  std::optional<std::string> MetaData(const std::string& category, const std::string& key) const;

private:
  struct Placement {
    AdFormat format = AdFormat::Interstitial;
    bool loaded = false;
    uint64_t loadSerial = 0;
  };

  std::shared_ptr<HouseAdProvider> provider_;
  std::map<std::string, Placement, std::less<>> placements_;
  std::map<std::pair<std::string, std::string>, std::string> metaData_;
  bool initialized_ = false;
};

} // namespace engine::ads
