// One revision of a release, and the form in which Helm stores it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/time.h"
#include "lib/helm/chart.h"
#include "lib/helm/manifest.h"

namespace quarx::helm {

inline constexpr char kStatusDeployed[] = "deployed";
inline constexpr char kStatusFailed[] = "failed";
inline constexpr char kStatusSuperseded[] = "superseded";
inline constexpr char kStatusUninstalled[] = "uninstalled";
inline constexpr char kStatusUninstalling[] = "uninstalling";
inline constexpr char kStatusPendingInstall[] = "pending-install";
inline constexpr char kStatusPendingUpgrade[] = "pending-upgrade";
inline constexpr char kStatusPendingRollback[] = "pending-rollback";

bool IsPending(std::string_view status);

// Whether a write is made, or only sent for the server to answer it as it would, storing nothing.
enum class Commit { kYes, kDryRun };

// Times are texts in the form of RFC 3339; the empty one means never.
struct ReleaseState {
  std::string first_deployed;
  std::string last_deployed;
  std::string deleted;
  std::string description;
  std::string status;
  std::string notes;
  Object other_keys;

  static data::FieldTable Fields();
};

struct HookRun {
  std::string started_at;
  std::string completed_at;
  // "Running", "Succeeded" or "Failed".
  std::string phase;

  static data::FieldTable Fields();
};

struct ReleaseHook : Hook {
  HookRun last_run;
};

struct Release {
  std::string name;
  ReleaseState info;
  // Its sub-charts are not stored, but its values hold their defaults.
  Chart chart;
  // The values that the user gave.
  Object config;
  std::string manifest;
  std::vector<ReleaseHook> hooks;
  // The revision.
  int version = 0;
  std::string namespace_;
  // The labels of the stored record, with any that its owner has added.
  StringMap labels;

  void SetStatus(std::string status, std::string description);

  // The user's values over the chart's defaults.
  Object AllValues() const;
};

// The present moment as a release records it.
std::string Timestamp();

// JSON, compressed with gzip and written in base 64. Labels are not part of it.
std::string EncodeRelease(const Release& release);
Release DecodeRelease(std::string_view text);

// The kind of the error "release: not found".
struct NoSuchRelease {};
Error NoSuchReleaseError();

}  // namespace quarx::helm
