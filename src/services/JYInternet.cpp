#include "services/JYInternet.h"

#include "services/ServiceEndpoints.h"

JYInternet* JYInternet::instance = nullptr;
int JYInternet::userCount = 0;

JYInternet::JYInternet()
    : productionBaseAddress (ServiceEndpoints::productionBaseAddress),
      testBaseAddress (ServiceEndpoints::testBaseAddress)
{
}

int JYInternet::AddUser()
{
    GetInstance();
    return ++userCount;
}

void JYInternet::RemoveUser()
{
    if (--userCount <= 0)
    {
        userCount = 0;
        delete instance;
        instance = nullptr;
    }
}

JYInternet* JYInternet::GetInstance()
{
    if (instance == nullptr)
        instance = new JYInternet();
    return instance;
}

void JYInternet::Start (JYCore*, GuiManager*)
{
    started = true;
}
