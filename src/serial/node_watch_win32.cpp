#include "node_watch.h"

// No notices of opens here. Windows needs none: a port opened with share mode 0 has no other
// holders, so the look for them costs nothing.

struct NodeWatch::State {};

NodeWatch::NodeWatch() : impl(std::make_unique<State>()) {}
NodeWatch::~NodeWatch() = default;
bool NodeWatch::set(const std::string&) { return false; }
void NodeWatch::clear() {}
bool NodeWatch::isSet() const { return false; }
int NodeWatch::descriptor() const { return -1; }
bool NodeWatch::leadsHere(const std::string&) const { return false; }
NodeWatch::Notices NodeWatch::take() { return {}; }
