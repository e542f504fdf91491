#include "tests/servers/common/ServerThread.h"

namespace serverdouble {

ServerThread::ServerThread(const QString& name, QObject* listener) : listener_(listener) {
    thread_.setObjectName(name);
    listener_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, listener_, &QObject::deleteLater);
    thread_.start();
}

ServerThread::~ServerThread() {
    thread_.quit();
    thread_.wait();
}

}  // namespace serverdouble
