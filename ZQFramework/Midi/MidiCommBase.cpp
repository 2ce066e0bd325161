// The shared base of MIDI communication objects: capture filters, center and captured-data delivery.
#include "ZQFramework/Midi/MidiCommBase.h"

#include "ZQFramework/System/AutoLock.h"

namespace ZQ {

namespace {

constexpr const char16_t* kCapturedName = u"NID_MIDI_DATA_CAPTURED";

std::atomic<int32_t>& InstanceCount()
{
    // A function-local static, created on first use, counts the live objects across threads.
    static std::atomic<int32_t> count{0};
    return count;
}

RCPtr<LIMidiFilter> CopyOf(const LIMidiFilter& filter)
{
    const RCPtr<LRefCountedObject> copy = filter.CreateCopy();
    RCPtr<LIMidiFilter> typed = RCPtr<LIMidiFilter>::Downcast(copy);
    // A null copy is passed on as null; only a copy of the wrong type throws.
    if (copy && !typed)
        ZQ_THROW_LOGIC_ERROR("the copy of a capture filter is no capture filter");
    return typed;
}

}  // namespace

LMidiCommBase::LMidiCommBase() : mThreadPool(new LThreadPool(1, 2))
{
    InstanceCount().fetch_add(1);
}

LMidiCommBase::~LMidiCommBase()
{
    // The pool's threads stop before the filters and the center go.
    mThreadPool = nullptr;
    InstanceCount().fetch_sub(1);
}

int32_t LMidiCommBase::GetInstanceCount()
{
    return InstanceCount().load();
}

ZQRESULT LMidiCommBase::GetCurrentTime(double& time)
{
    time = 0.0;
    return E_NOTIMPL;
}

RCPtr<LNotificationCenter> LMidiCommBase::SetNotificationCenter(const RCPtr<LNotificationCenter>& center)
{
    CAutoLock lock(&mCenterLock);
    // The swap happens under the lock, so DoWork on a pool thread reads either the old center or
    // the new one.
    RCPtr<LNotificationCenter> previous = mNotificationCenter;
    mNotificationCenter = center;
    return previous;
}

RCPtr<LNotificationCenter> LMidiCommBase::GetNotificationCenter()
{
    CAutoLock lock(&mCenterLock);
    return mNotificationCenter;
}

int32_t LMidiCommBase::FindCaptureFilterIndex(uintptr_t client) const
{
    // A linear search without locking, since callers hold mFilterLock. The key is the client's
    // address as an integer.
    for (size_t i = 0; i < mCaptureFilters.size(); ++i) {
        if (mCaptureFilters[i].client == client)
            return static_cast<int32_t>(i);
    }
    return -1;
}

RCPtr<LIMidiFilter> LMidiCommBase::GetCaptureFilter(const RCPtr<LNotificationClient>& client)
{
    CAutoLock lock(&mFilterLock);
    const int32_t index = FindCaptureFilterIndex(reinterpret_cast<uintptr_t>(client.Get()));
    if (index < 0 || !mCaptureFilters[static_cast<size_t>(index)].filter)
        return RCPtr<LIMidiFilter>();
    // A copy is returned, so the caller cannot change the stored filter.
    return CopyOf(*mCaptureFilters[static_cast<size_t>(index)].filter);
}

ZQRESULT LMidiCommBase::SetCaptureFilter(const RCPtr<LNotificationClient>& client,
                                         const RCPtr<LIMidiFilter>& filter)
{
    // The copy is made first, so a filter that cannot be copied leaves the table as it was.
    const RCPtr<LIMidiFilter> copy = filter ? CopyOf(*filter) : RCPtr<LIMidiFilter>();
    // Declared before the lock, it is destroyed after it, so a dropped filter is released outside
    // mFilterLock.
    RCPtr<LIMidiFilter> released;  // dropped after the lock
    CAutoLock lock(&mFilterLock);
    const uintptr_t key = reinterpret_cast<uintptr_t>(client.Get());
    const int32_t index = FindCaptureFilterIndex(key);
    // An unknown client with a filter gets a new entry, and one without a filter is ignored. A
    // known client without a filter loses its entry, and one with a filter has it replaced.
    if (index < 0) {
        if (copy)
            mCaptureFilters.push_back(MidiFilterEntry{key, copy});
    } else if (!copy) {
        released = std::move(mCaptureFilters[static_cast<size_t>(index)].filter);
        mCaptureFilters.erase(mCaptureFilters.begin() + index);
    } else {
        released = std::move(mCaptureFilters[static_cast<size_t>(index)].filter);
        mCaptureFilters[static_cast<size_t>(index)].filter = copy;
    }
    return S_OK;
}

uint32_t LMidiCommBase::GetCaptureFilterCount()
{
    CAutoLock lock(&mFilterLock);
    return static_cast<uint32_t>(mCaptureFilters.size());
}

void LMidiCommBase::OnClientUnregistered(const LNotificationReceiver* receiver, NotificationID id)
{
    // Only unregistering from the captured-data notification drops the client's filter.
    if (id != LNotification::GetNotificationID(kCapturedName))
        return;
    RCPtr<LIMidiFilter> released;
    CAutoLock lock(&mFilterLock);
    // The key is the address of the client part, as SetCaptureFilter stored it.
    const auto* client = dynamic_cast<const LNotificationClient*>(receiver);
    const int32_t index = FindCaptureFilterIndex(reinterpret_cast<uintptr_t>(client));
    if (client == nullptr || index < 0)
        return;
    released = std::move(mCaptureFilters[static_cast<size_t>(index)].filter);
    mCaptureFilters.erase(mCaptureFilters.begin() + index);
}

void LMidiCommBase::QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data)
{
    const RCPtr<LThreadWorker> worker(static_cast<LThreadWorker*>(this));
    // The pool calls back into DoWork on one of its threads, with data as the parameter.
    mThreadPool->QueueWork(worker, RCPtr<LRefCountedObject>(data), 0);
}

uint32_t LMidiCommBase::DoWork(RCPtr<LRefCountedObject>& parameters)
{
    // Captured data goes two ways: a post to the center, if one is set, and direct delivery to the
    // clients registered here.
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    if (center) {
        const NotificationRCPtr notification = LNotification::Create(kCapturedName, parameters);
        (void)center->Post(notification);
    }
    (void)DeliverCapturedData(RCPtr<LMidiCaptureNotificationData>::Downcast(parameters));
    return 0;
}

ZQRESULT LMidiCommBase::DeliverCapturedData(const RCPtr<LMidiCaptureNotificationData>& data)
{
    const NotificationID id = LNotification::GetNotificationID(kCapturedName);
    const NotificationClientPoolRCPtr pool = FindClientPool(id);
    // With no pool for the notification, nothing is delivered.
    if (!pool)
        return S_FALSE;
    NotificationRCPtr notification;  // made when the first client accepts
    // Clients are walked from the last to the first.
    int32_t i = static_cast<int32_t>(pool->GetCount()) - 1;
    while (i >= 0) {
        const NotificationReceiverRCPtr receiver = pool->GetReceiverAt(static_cast<uint32_t>(i));
        if (!receiver) {
            // Clients went away meanwhile: continue below the current end.
            const auto count = static_cast<int32_t>(pool->GetCount());
            // Example: the pool shrinks from 5 to 3 while i is 4, so i becomes 2; with the count
            // unchanged, i only drops by one.
            i = (i >= count ? count : i) - 1;
            continue;
        }
        bool accept = true;
        {
            // The lock covers only the filter lookup and test; sending happens outside it.
            CAutoLock lock(&mFilterLock);
            const auto* client = dynamic_cast<const LNotificationClient*>(receiver.Get());
            const int32_t index = client ? FindCaptureFilterIndex(reinterpret_cast<uintptr_t>(client)) : -1;
            // A client without a filter, or null data, is accepted unfiltered.
            if (index >= 0 && data) {
                const RCPtr<LIMidiFilter>& filter = mCaptureFilters[static_cast<size_t>(index)].filter;
                if (filter)
                    accept = filter->Accept(data->GetData(), data->GetCount());
            }
        }
        if (accept) {
            // One notification is made for the first accepting client and shared by the rest.
            if (!notification)
                notification = LNotification::Create(kCapturedName, data);
            // SendToClient gives the index the walk continues from, which is decremented below.
            i = pool->SendToClient(this, i, notification);
        }
        --i;
    }
    return S_OK;
}

}  // namespace ZQ
