#pragma once
// The services made anew at every sign-in, in their order, each replacing the instance left
// by an earlier sign-in: chat-configuration list, text-chat service, image service with its
// upload client, favourites.

namespace tolven::store {
class JsonStore;
}

namespace tolven {
void makePerUserServices(store::JsonStore *box);
}
