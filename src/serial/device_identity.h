#pragma once

#include <optional>
#include <string>
#include <tuple>

// What makes a device itself, whatever it is called: its kind, then what this system tells one
// device of that kind from another. Two names of one device have equal identities.
using DeviceIdentity = std::tuple<int, unsigned long long, unsigned long long, std::string>;

// The identity of the device at path; none for an empty path. One body per system.
std::optional<DeviceIdentity> DeviceIdentityOf(const std::string& path);

// The path made canonical where it can be: how a device nothing is known of is told apart.
std::string CanonicalPath(const std::string& path);
