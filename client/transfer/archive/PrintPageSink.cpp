#include "client/transfer/archive/PrintPageSink.h"

PrintPageSink::~PrintPageSink() = default;
