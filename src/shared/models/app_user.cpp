/*
 * Carries a user record between a stored value map and AppUser, and gives it a text form. The two
 * directions name the same nine keys, so a field added to one but not the other is lost on a read
 * followed by a write.
 */
#include "shared/models/app_user.h"

#include "shared/models/document_fields.h"

namespace zk {

using namespace fields;

AppUser AppUser::fromJson(const ValueMap& m) {
  AppUser u;
  // The uid and the two times use the required readers, which throw, so a document lacking one of
  // them gives no user at all. A missing profile completion flag just reads as false.
  u.uid = requiredText(m, "uid");
  u.email = optionalText(m, "email");
  u.displayName = optionalText(m, "displayName");
  u.photoUrl = optionalText(m, "photoUrl");
  u.phone = optionalText(m, "phone");
  u.isBusinessProfileCompleted = boolOr(m, "isBusinessProfileCompleted", false);
  u.activeBusinessId = optionalText(m, "activeBusinessId");
  u.createdAt = requiredTime(m, "createdAt");
  u.updatedAt = requiredTime(m, "updatedAt");
  return u;
}

ValueMap AppUser::toJson() const {
  return ValueMap{
      {"uid", uid},
      {"email", toValue(email)},
      {"displayName", toValue(displayName)},
      {"photoUrl", toValue(photoUrl)},
      {"phone", toValue(phone)},
      {"isBusinessProfileCompleted", isBusinessProfileCompleted},
      {"activeBusinessId", toValue(activeBusinessId)},
      {"createdAt", toValue(createdAt)},
      {"updatedAt", toValue(updatedAt)},
  };
}

QString AppUser::toString() const {
  return TextForm("AppUser")
      .field("uid", uid)
      .field("email", email)
      .field("displayName", displayName)
      .field("photoUrl", photoUrl)
      .field("phone", phone)
      .field("isBusinessProfileCompleted", isBusinessProfileCompleted)
      .field("activeBusinessId", activeBusinessId)
      .field("createdAt", createdAt)
      .field("updatedAt", updatedAt)
      .str();
}

}  // namespace zk
