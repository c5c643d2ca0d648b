/*
 * Computes total physical memory as the page count times the page size that sysconf reports.
 */
#include "device_services/DeviceInfo.h"

#include <unistd.h>

unsigned long long thirdparty_get_memory_size()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize);
}
