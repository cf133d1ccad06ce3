#include "link/serialport.h"

#include <QSerialPort>

namespace kv {

SerialPort::SerialPort(QObject *parent) : SerialPort(Settings{}, parent) {}

SerialPort::SerialPort(Settings settings, QObject *parent) : QObject(parent), settings_(settings) {}

SerialPort::~SerialPort() = default;

} // namespace kv
