#include "core/COS.h"

bool COS::IsVistaOrLater() {
    return true;
}
