#include "link/controllerlink.h"

#include "link/serialport.h"

namespace kv {

ControllerLink::ControllerLink(SerialPort &port, LinkPolicy policy, QObject *parent)
    : QObject(parent), port_(port), policy_(policy) {}

} // namespace kv
