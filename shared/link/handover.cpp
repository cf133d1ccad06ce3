#include "link/handover.h"

namespace kv {

PortHandover::PortHandover(QObject *parent) : QObject(parent) {}

PortHandover::~PortHandover() = default;

} // namespace kv
