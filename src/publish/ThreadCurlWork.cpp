/*
 * Starts and stops a probe's transfer; Run throws without a probe, whereas Kill does nothing.
 */
#include "ThreadCurlWork.h"

#include <stdexcept>

#include "publish/curlFTPGMTOffset.h"

void ThreadCurlWork::Run()
{
    if (!curlObject)
        throw std::logic_error("ThreadCurlWork::Run without a probe");
    curlObject->PerformMT();
}

void ThreadCurlWork::Kill()
{
    if (curlObject)
        curlObject->stopMT();
}
