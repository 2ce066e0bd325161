// ZQ::Receivable: the out-of-line destructor that anchors its virtual table.
#include "ZQFramework/Notification/Receivable.h"

namespace ZQ {

Receivable::~Receivable() = default;

}  // namespace ZQ
