'use strict';
// Classes defined up front: clients cannot create classes or add fields.

const NONE = {};
const AUTH = { requiresAuthentication: true };
const PUBLIC = { '*': true };

function clp({ read, create = NONE, update = NONE, del = NONE }) {
  return {
    find: read,
    get: read,
    count: read,
    create,
    update,
    delete: del,
    addField: NONE,
    protectedFields: { '*': [] },
  };
}

const S = { type: 'String' };
const N = { type: 'Number' };
const B = { type: 'Boolean' };
const O = { type: 'Object' };
const A = { type: 'Array' };

// Columns of a chat configuration as the client reads them from template rows.
const CHAT_CONFIG_FIELDS = {
  defaultTitle: S,
  describe: S,
  emojiIcon: S,
  serviceType: S,
  prompt: S,
  tips: S,
  hidePrompt: S,
  hideFirstPrompt: B,
  genImage: B,
  defaultSendMessageCount: N,
  incloudFirstMessage: B,
  parameterlist: O,
  helper: A,
  uniqueKey: S,
};

const definitions = [
  {
    className: '_User',
    fields: { inviteCode: S, balance: N, isDebug: B, lastCheckIn: S },
    // rows are private to their owner (ACL); the class itself allows sign-up
    classLevelPermissions: clp({ read: PUBLIC, create: PUBLIC, update: PUBLIC, del: PUBLIC }),
  },
  {
    className: 'defaultPin',
    fields: { ...CHAT_CONFIG_FIELDS, isTemplate: B },
    classLevelPermissions: clp({ read: PUBLIC }),
  },
  {
    className: 'popular',
    fields: { ...CHAT_CONFIG_FIELDS, group: S },
    classLevelPermissions: clp({ read: PUBLIC }),
  },
  {
    className: 'InviteCode',
    fields: { userId: S, code: S, used: B, usedBy: S },
    indexes: { code_1: { code: 1 }, userId_1: { userId: 1 } },
    classLevelPermissions: clp({ read: AUTH }),
  },
  {
    className: 'MidJourneyMsg',
    fields: {
      prompt: S,
      process: N,
      image: S,
      imgCount: N,
      width: N,
      height: N,
      userId: S,
      kind: S,
      seed: N,
      sourceId: S,
      messageType: S,
      imgNumber: N,
    },
    classLevelPermissions: clp({ read: AUTH }),
  },
  {
    className: 'ShowCase',
    fields: { type: S, prompt: S, url: S, params: S, width: N, height: N },
    indexes: { type_1: { type: 1 } },
    classLevelPermissions: clp({ read: PUBLIC }),
  },
];

module.exports = { definitions, CLASS_NAMES: definitions.map((d) => d.className) };
