// The emoji catalogue in picker order, compiled in. Joined entries carry U+200D between their
// components (a character with its following U+FE0F), so each draws as one picture.

#include "emoji.h"

namespace tolven::emoji_data {

// The array order is the picker's tile order, so an entry's position here is its row in the grid
// model. The size is fixed by kCount, so more than 377 initialisers fail to compile, and adding an
// entry needs kCount raised too. Selection matches whole strings from the first row on. A variant
// that adds or drops U+FE0F is therefore a separate entry. If two entries held the same string,
// only the earlier row would be marked.
const EmojiRecord kRecords[kCount] = {
    {u"\U0001F600", u"Grinning Face", false}, // 1 😀
    {u"\U0001F603", u"Grinning Face With Big Eyes", false}, // 2 😃
    {u"\U0001F604", u"Grinning Face With Smiling Eyes", false}, // 3 😄
    {u"\U0001F601", u"Beaming Face With Smiling Eyes", false}, // 4 😁
    {u"\U0001F606", u"Grinning Squinting Face", false}, // 5 😆
    {u"\U0001F605", u"Grinning Face With Sweat", false}, // 6 😅
    {u"\U0001F923", u"Rolling on the Floor Laughing", false}, // 7 🤣
    {u"\U0001F602", u"Face With Tears of Joy", false}, // 8 😂
    {u"\U0001F642", u"Slightly Smiling Face", false}, // 9 🙂
    {u"\U0001F643", u"Upside-Down Face", false}, // 10 🙃
    {u"\U0001F609", u"Winking Face", false}, // 11 😉
    {u"\U0001F60A", u"Smiling Face With Smiling Eyes", false}, // 12 😊
    {u"\U0001F607", u"Smiling Face With Halo", false}, // 13 😇
    {u"\U0001F970", u"Smiling Face With Hearts", false}, // 14 🥰
    {u"\U0001F60D", u"Smiling Face With Heart-Eyes", false}, // 15 😍
    {u"\U0001F929", u"Star-Struck", false}, // 16 🤩
    {u"\U0001F618", u"Face Blowing a Kiss", false}, // 17 😘
    {u"\U0001F617", u"Kissing Face", false}, // 18 😗
    {u"\u263A", u"Smiling Face", false}, // 19 ☺
    {u"\U0001F61A", u"Kissing Face With Closed Eyes", false}, // 20 😚
    {u"\U0001F619", u"Kissing Face With Smiling Eyes", false}, // 21 😙
    {u"\U0001F60B", u"Face Savoring Food", false}, // 22 😋
    {u"\U0001F61B", u"Face With Tongue", false}, // 23 😛
    {u"\U0001F61C", u"Winking Face With Tongue", false}, // 24 😜
    {u"\U0001F92A", u"Zany Face", false}, // 25 🤪
    {u"\U0001F61D", u"Squinting Face With Tongue", false}, // 26 😝
    {u"\U0001F911", u"Money-Mouth Face", false}, // 27 🤑
    {u"\U0001F917", u"Hugging Face", false}, // 28 🤗
    {u"\U0001FAE3", u"Face with Peeking Eye", false}, // 29 🫣
    {u"\U0001F92D", u"Face With Hand Over Mouth", false}, // 30 🤭
    {u"\U0001FAE2", u"Face with Open Eyes and Hand Over Mouth", false}, // 31 🫢
    {u"\U0001FAE1", u"Saluting Face", false}, // 32 🫡
    {u"\U0001F92B", u"Shushing Face", false}, // 33 🤫
    {u"\U0001FAE0", u"Melting Face", false}, // 34 🫠
    {u"\U0001F914", u"Thinking Face", false}, // 35 🤔
    {u"\U0001F910", u"Zipper-Mouth Face", false}, // 36 🤐
    {u"\U0001F928", u"Face With Raised Eyebrow", false}, // 37 🤨
    {u"\U0001F610", u"Neutral Face", false}, // 38 😐
    {u"\U0001FAE4", u"Face with Diagonal Mouth", false}, // 39 🫤
    {u"\U0001F611", u"Expressionless Face", false}, // 40 😑
    {u"\U0001F636", u"Face Without Mouth", false}, // 41 😶
    {u"\U0001FAE5", u"Dotted Line Face", false}, // 42 🫥
    {u"\U0001F60F", u"Smirking Face", false}, // 43 😏
    {u"\U0001F612", u"Unamused Face", false}, // 44 😒
    {u"\U0001F644", u"Face With Rolling Eyes", false}, // 45 🙄
    {u"\U0001F62C", u"Grimacing Face", false}, // 46 😬
    {u"\U0001F925", u"Lying Face", false}, // 47 🤥
    {u"\U0001F60C", u"Relieved Face", false}, // 48 😌
    {u"\U0001F614", u"Pensive Face", false}, // 49 😔
    {u"\U0001F979", u"Face Holding Back Tears", false}, // 50 🥹
    {u"\U0001F62A", u"Sleepy Face", false}, // 51 😪
    {u"\U0001F924", u"Drooling Face", false}, // 52 🤤
    {u"\U0001F634", u"Sleeping Face", false}, // 53 😴
    {u"\U0001F637", u"Face With Medical Mask", false}, // 54 😷
    {u"\U0001F912", u"Face With Thermometer", false}, // 55 🤒
    {u"\U0001F915", u"Face With Head-Bandage", false}, // 56 🤕
    {u"\U0001F922", u"Nauseated Face", false}, // 57 🤢
    {u"\U0001F92E", u"Face Vomiting", false}, // 58 🤮
    {u"\U0001F927", u"Sneezing Face", false}, // 59 🤧
    {u"\U0001F975", u"Hot Face", false}, // 60 🥵
    {u"\U0001F976", u"Cold Face", false}, // 61 🥶
    {u"\U0001F974", u"Woozy Face", false}, // 62 🥴
    {u"\U0001F635", u"Dizzy Face", false}, // 63 😵
    {u"\U0001F92F", u"Exploding Head", false}, // 64 🤯
    {u"\U0001F920", u"Cowboy Hat Face", false}, // 65 🤠
    {u"\U0001F973", u"Partying Face", false}, // 66 🥳
    {u"\U0001F60E", u"Smiling Face With Sunglasses", false}, // 67 😎
    {u"\U0001F913", u"Nerd Face", false}, // 68 🤓
    {u"\U0001F9D0", u"Face With Monocle", false}, // 69 🧐
    {u"\U0001F615", u"Confused Face", false}, // 70 😕
    {u"\U0001F61F", u"Worried Face", false}, // 71 😟
    {u"\U0001F641", u"Slightly Frowning Face", false}, // 72 🙁
    {u"\u2639", u"Frowning Face", false}, // 73 ☹
    {u"\U0001F62E", u"Face With Open Mouth", false}, // 74 😮
    {u"\U0001F62F", u"Hushed Face", false}, // 75 😯
    {u"\U0001F632", u"Astonished Face", false}, // 76 😲
    {u"\U0001F633", u"Flushed Face", false}, // 77 😳
    {u"\U0001F97A", u"Pleading Face", false}, // 78 🥺
    {u"\U0001F626", u"Frowning Face With Open Mouth", false}, // 79 😦
    {u"\U0001F627", u"Anguished Face", false}, // 80 😧
    {u"\U0001F628", u"Fearful Face", false}, // 81 😨
    {u"\U0001F630", u"Anxious Face With Sweat", false}, // 82 😰
    {u"\U0001F625", u"Sad but Relieved Face", false}, // 83 😥
    {u"\U0001F622", u"Crying Face", false}, // 84 😢
    {u"\U0001F62D", u"Loudly Crying Face", false}, // 85 😭
    {u"\U0001F631", u"Face Screaming in Fear", false}, // 86 😱
    {u"\U0001F616", u"Confounded Face", false}, // 87 😖
    {u"\U0001F623", u"Persevering Face", false}, // 88 😣
    {u"\U0001F61E", u"Disappointed Face", false}, // 89 😞
    {u"\U0001F613", u"Downcast Face With Sweat", false}, // 90 😓
    {u"\U0001F629", u"Weary Face", false}, // 91 😩
    {u"\U0001F62B", u"Tired Face", false}, // 92 😫
    {u"\U0001F624", u"Face With Steam From Nose", false}, // 93 😤
    {u"\U0001F621", u"Pouting Face", false}, // 94 😡
    {u"\U0001F620", u"Angry Face", false}, // 95 😠
    {u"\U0001F92C", u"Face With Symbols on Mouth", false}, // 96 🤬
    {u"\U0001F608", u"Smiling Face With Horns", false}, // 97 😈
    {u"\U0001F47F", u"Angry Face With Horns", false}, // 98 👿
    {u"\U0001F480", u"Skull", false}, // 99 💀
    {u"\u2620", u"Skull and Crossbones", false}, // 100 ☠
    {u"\U0001F4A9", u"Pile of Poo", false}, // 101 💩
    {u"\U0001F921", u"Clown Face", false}, // 102 🤡
    {u"\U0001F479", u"Ogre", false}, // 103 👹
    {u"\U0001F47A", u"Goblin", false}, // 104 👺
    {u"\U0001F47B", u"Ghost", false}, // 105 👻
    {u"\U0001F47D", u"Alien", false}, // 106 👽
    {u"\U0001F47E", u"Alien Monster", false}, // 107 👾
    {u"\U0001F916", u"Robot Face", false}, // 108 🤖
    {u"\U0001F63A", u"Grinning Cat Face", false}, // 109 😺
    {u"\U0001F638", u"Grinning Cat Face With Smiling Eyes", false}, // 110 😸
    {u"\U0001F639", u"Cat Face With Tears of Joy", false}, // 111 😹
    {u"\U0001F63B", u"Smiling Cat Face With Heart-Eyes", false}, // 112 😻
    {u"\U0001F63C", u"Cat Face With Wry Smile", false}, // 113 😼
    {u"\U0001F63D", u"Kissing Cat Face", false}, // 114 😽
    {u"\U0001F640", u"Weary Cat Face", false}, // 115 🙀
    {u"\U0001F63F", u"Crying Cat Face", false}, // 116 😿
    {u"\U0001F63E", u"Pouting Cat Face", false}, // 117 😾
    {u"\U0001FAF6", u"Heart Hands", true}, // 118 🫶
    {u"\U0001F44B", u"Waving Hand", true}, // 119 👋
    {u"\U0001F91A", u"Raised Back of Hand", true}, // 120 🤚
    {u"\U0001F590", u"Hand With Fingers Splayed", true}, // 121 🖐
    {u"\u270B", u"Raised Hand", true}, // 122 ✋
    {u"\U0001F596", u"Vulcan Salute", true}, // 123 🖖
    {u"\U0001F44C", u"OK Hand", true}, // 124 👌
    {u"\U0001F90C", u"Pinched Fingers", true}, // 125 🤌
    {u"\U0001F90F", u"Pinching Hand", true}, // 126 🤏
    {u"\U0001FAF3", u"Palm Down Hand", true}, // 127 🫳
    {u"\U0001FAF4", u"Palm Up Hand", true}, // 128 🫴
    {u"\u270C\uFE0F", u"Victory Hand", true}, // 129 ✌️
    {u"\U0001FAF0", u"Hand with Index Finger and Thumb Crossed", true}, // 130 🫰
    {u"\U0001F91E", u"Crossed Fingers", true}, // 131 🤞
    {u"\U0001F91F", u"Love-You Gesture", true}, // 132 🤟
    {u"\U0001F918", u"Sign of the Horns", true}, // 133 🤘
    {u"\U0001F919", u"Call Me Hand", true}, // 134 🤙
    {u"\U0001F448", u"Backhand Index Pointing Left", true}, // 135 👈
    {u"\U0001F449", u"Backhand Index Pointing Right", true}, // 136 👉
    {u"\U0001F446", u"Backhand Index Pointing Up", true}, // 137 👆
    {u"\U0001F595", u"Middle Finger", true}, // 138 🖕
    {u"\U0001F447", u"Backhand Index Pointing Down", true}, // 139 👇
    {u"\u261D", u"Index Pointing Up", true}, // 140 ☝
    {u"\U0001F44D", u"Thumbs Up", true}, // 141 👍
    {u"\U0001F44E", u"Thumbs Down", true}, // 142 👎
    {u"\u270A", u"Raised Fist", true}, // 143 ✊
    {u"\U0001F44A", u"Oncoming Fist", true}, // 144 👊
    {u"\U0001F91B", u"Left-Facing Fist", true}, // 145 🤛
    {u"\U0001F91C", u"Right-Facing Fist", true}, // 146 🤜
    {u"\U0001FAF2", u"Leftwards Hand", true}, // 147 🫲
    {u"\U0001FAF1", u"Rightwards Hand", true}, // 148 🫱
    {u"\U0001F44F", u"Clapping Hands", true}, // 149 👏
    {u"\U0001F64C", u"Raising Hands", true}, // 150 🙌
    {u"\U0001F450", u"Open Hands", true}, // 151 👐
    {u"\U0001F932", u"Palms Up Together", true}, // 152 🤲
    {u"\U0001F91D", u"Handshake", true}, // 153 🤝
    {u"\U0001F64F", u"Folded Hands", true}, // 154 🙏
    {u"\U0001FAF5", u"Index Pointing at the Viewer", true}, // 155 🫵
    {u"\u270D", u"Writing Hand", true}, // 156 ✍
    {u"\U0001F485", u"Nail Polish", true}, // 157 💅
    {u"\U0001F933", u"Selfie", true}, // 158 🤳
    {u"\U0001F4AA", u"Flexed Biceps", true}, // 159 💪
    {u"\U0001F9B5", u"Leg", true}, // 160 🦵
    {u"\U0001F9B6", u"Foot", true}, // 161 🦶
    {u"\U0001F442", u"Ear", true}, // 162 👂
    {u"\U0001F443", u"Nose", true}, // 163 👃
    {u"\U0001F9E0", u"Brain", false}, // 164 🧠
    {u"\U0001F9B4", u"Bone", false}, // 165 🦴
    {u"\U0001F440", u"Eyes", false}, // 166 👀
    {u"\U0001F441", u"Eye", false}, // 167 👁
    {u"\U0001F48B", u"Kiss Mark", false}, // 168 💋
    {u"\U0001F444", u"Mouth", false}, // 169 👄
    {u"\U0001FAE6", u"Biting Lip", false}, // 170 🫦
    {u"\U0001F9B7", u"Tooth", false}, // 171 🦷
    {u"\U0001F445", u"Tongue", false}, // 172 👅
    {u"\U0001F476", u"Baby", true}, // 173 👶
    {u"\U0001F9D2", u"Child", true}, // 174 🧒
    {u"\U0001F466", u"Boy", true}, // 175 👦
    {u"\U0001F467", u"Girl", true}, // 176 👧
    {u"\U0001F9D1", u"Person", true}, // 177 🧑
    {u"\U0001F468", u"Man", true}, // 178 👨
    {u"\U0001F9D4", u"Man: Beard", true}, // 179 🧔
    {u"\U0001F471", u"Man: Blond Hair", true}, // 180 👱
    {u"\U0001F468\u200D\U0001F9B0", u"Man: Red Hair", true}, // 181 👨‍🦰
    {u"\U0001F468\u200D\U0001F9B1", u"Man: Curly Hair", true}, // 182 👨‍🦱
    {u"\U0001F468\u200D\U0001F9B3", u"Man: White Hair", true}, // 183 👨‍🦳
    {u"\U0001F468\u200D\U0001F9B2", u"Man: Bald", true}, // 184 👨‍🦲
    {u"\U0001F469", u"Woman", true}, // 185 👩
    {u"\U0001F471\u200D\u2640\uFE0F", u"Woman: Blond Hair", true}, // 186 👱‍♀️
    {u"\U0001F469\u200D\U0001F9B0", u"Woman: Red Hair", true}, // 187 👩‍🦰
    {u"\U0001F469\u200D\U0001F9B1", u"Woman: Curly Hair", true}, // 188 👩‍🦱
    {u"\U0001F469\u200D\U0001F9B3", u"Woman: White Hair", true}, // 189 👩‍🦳
    {u"\U0001F469\u200D\U0001F9B2", u"Woman: Bald", true}, // 190 👩‍🦲
    {u"\U0001F9D3", u"Older Person", true}, // 191 🧓
    {u"\U0001F474", u"Old Man", true}, // 192 👴
    {u"\U0001F475", u"Old Woman", true}, // 193 👵
    {u"\U0001F64D\u200D\u2642\uFE0F", u"Man Frowning", true}, // 194 🙍‍♂️
    {u"\U0001F64D\u200D\u2640\uFE0F", u"Woman Frowning", true}, // 195 🙍‍♀️
    {u"\U0001F64E\u200D\u2642\uFE0F", u"Man Pouting", true}, // 196 🙎‍♂️
    {u"\U0001F64E\u200D\u2640\uFE0F", u"Woman Pouting", true}, // 197 🙎‍♀️
    {u"\U0001F645\u200D\u2642\uFE0F", u"Man Gesturing No", true}, // 198 🙅‍♂️
    {u"\U0001F645\u200D\u2640\uFE0F", u"Woman Gesturing No", true}, // 199 🙅‍♀️
    {u"\U0001F646\u200D\u2642\uFE0F", u"Man Gesturing OK", true}, // 200 🙆‍♂️
    {u"\U0001F646\u200D\u2640\uFE0F", u"Woman Gesturing OK", true}, // 201 🙆‍♀️
    {u"\U0001F481\u200D\u2642\uFE0F", u"Man Tipping Hand", true}, // 202 💁‍♂️
    {u"\U0001F481\u200D\u2640\uFE0F", u"Woman Tipping Hand", true}, // 203 💁‍♀️
    {u"\U0001F64B\u200D\u2642\uFE0F", u"Man Raising Hand", true}, // 204 🙋‍♂️
    {u"\U0001F64B\u200D\u2640\uFE0F", u"Woman Raising Hand", true}, // 205 🙋‍♀️
    {u"\U0001F647\u200D\u2642\uFE0F", u"Man Bowing", true}, // 206 🙇‍♂️
    {u"\U0001F647\u200D\u2640\uFE0F", u"Woman Bowing", true}, // 207 🙇‍♀️
    {u"\U0001F926\u200D\u2642\uFE0F", u"Man Facepalming", true}, // 208 🤦‍♂️
    {u"\U0001F926\u200D\u2640\uFE0F", u"Woman Facepalming", true}, // 209 🤦‍♀️
    {u"\U0001F937\u200D\u2642\uFE0F", u"Man Shrugging", true}, // 210 🤷‍♂️
    {u"\U0001F937\u200D\u2640\uFE0F", u"Woman Shrugging", true}, // 211 🤷‍♀️
    {u"\U0001F468\u200D\u2695\uFE0F", u"Man Health Worker", true}, // 212 👨‍⚕️
    {u"\U0001F469\u200D\u2695\uFE0F", u"Woman Health Worker", true}, // 213 👩‍⚕️
    {u"\U0001F468\u200D\U0001F393", u"Man Student", true}, // 214 👨‍🎓
    {u"\U0001F469\u200D\U0001F393", u"Woman Student", true}, // 215 👩‍🎓
    {u"\U0001F468\u200D\U0001F3EB", u"Man Teacher", true}, // 216 👨‍🏫
    {u"\U0001F469\u200D\U0001F3EB", u"Woman Teacher", true}, // 217 👩‍🏫
    {u"\U0001F468\u200D\u2696\uFE0F", u"Man Judge", true}, // 218 👨‍⚖️
    {u"\U0001F469\u200D\u2696\uFE0F", u"Woman Judge", true}, // 219 👩‍⚖️
    {u"\U0001F468\u200D\U0001F33E", u"Man Farmer", true}, // 220 👨‍🌾
    {u"\U0001F469\u200D\U0001F33E", u"Woman Farmer", true}, // 221 👩‍🌾
    {u"\U0001F468\u200D\U0001F373", u"Man Cook", true}, // 222 👨‍🍳
    {u"\U0001F469\u200D\U0001F373", u"Woman Cook", true}, // 223 👩‍🍳
    {u"\U0001F468\u200D\U0001F527", u"Man Mechanic", true}, // 224 👨‍🔧
    {u"\U0001F469\u200D\U0001F527", u"Woman Mechanic", true}, // 225 👩‍🔧
    {u"\U0001F468\u200D\U0001F3ED", u"Man Factory Worker", true}, // 226 👨‍🏭
    {u"\U0001F469\u200D\U0001F3ED", u"Woman Factory Worker", true}, // 227 👩‍🏭
    {u"\U0001F468\u200D\U0001F4BC", u"Man Office Worker", true}, // 228 👨‍💼
    {u"\U0001F469\u200D\U0001F4BC", u"Woman Office Worker", true}, // 229 👩‍💼
    {u"\U0001F468\u200D\U0001F52C", u"Man Scientist", true}, // 230 👨‍🔬
    {u"\U0001F469\u200D\U0001F52C", u"Woman Scientist", true}, // 231 👩‍🔬
    {u"\U0001F468\u200D\U0001F4BB", u"Man Technologist", true}, // 232 👨‍💻
    {u"\U0001F469\u200D\U0001F4BB", u"Woman Technologist", true}, // 233 👩‍💻
    {u"\U0001F468\u200D\U0001F3A4", u"Man Singer", true}, // 234 👨‍🎤
    {u"\U0001F469\u200D\U0001F3A4", u"Woman Singer", true}, // 235 👩‍🎤
    {u"\U0001F468\u200D\U0001F3A8", u"Man Artist", true}, // 236 👨‍🎨
    {u"\U0001F469\u200D\U0001F3A8", u"Woman Artist", true}, // 237 👩‍🎨
    {u"\U0001F468\u200D\u2708\uFE0F", u"Man Pilot", true}, // 238 👨‍✈️
    {u"\U0001F469\u200D\u2708\uFE0F", u"Woman Pilot", true}, // 239 👩‍✈️
    {u"\U0001F468\u200D\U0001F680", u"Man Astronaut", true}, // 240 👨‍🚀
    {u"\U0001F469\u200D\U0001F680", u"Woman Astronaut", true}, // 241 👩‍🚀
    {u"\U0001F468\u200D\U0001F692", u"Man Firefighter", true}, // 242 👨‍🚒
    {u"\U0001F469\u200D\U0001F692", u"Woman Firefighter", true}, // 243 👩‍🚒
    {u"\U0001F46E\u200D\u2642\uFE0F", u"Man Police Officer", true}, // 244 👮‍♂️
    {u"\U0001F46E\u200D\u2640\uFE0F", u"Woman Police Officer", true}, // 245 👮‍♀️
    {u"\U0001F575\uFE0F\u200D\u2642\uFE0F", u"Man Detective", true}, // 246 🕵️‍♂️
    {u"\U0001F575\uFE0F\u200D\u2640\uFE0F", u"Woman Detective", true}, // 247 🕵️‍♀️
    {u"\U0001F482\u200D\u2642\uFE0F", u"Man Guard", true}, // 248 💂‍♂️
    {u"\U0001F482\u200D\u2640\uFE0F", u"Woman Guard", true}, // 249 💂‍♀️
    {u"\U0001F477\u200D\u2642\uFE0F", u"Man Construction Worker", true}, // 250 👷‍♂️
    {u"\U0001F477\u200D\u2640\uFE0F", u"Woman Construction Worker", true}, // 251 👷‍♀️
    {u"\U0001F934", u"Prince", true}, // 252 🤴
    {u"\U0001F478", u"Princess", true}, // 253 👸
    {u"\U0001F473\u200D\u2642\uFE0F", u"Man Wearing Turban", true}, // 254 👳‍♂️
    {u"\U0001F473\u200D\u2640\uFE0F", u"Woman Wearing Turban", true}, // 255 👳‍♀️
    {u"\U0001F472", u"Man With Chinese Cap", true}, // 256 👲
    {u"\U0001F9D5", u"Woman With Headscarf", true}, // 257 🧕
    {u"\U0001F935", u"Man in Tuxedo", true}, // 258 🤵
    {u"\U0001F470", u"Bride With Veil", true}, // 259 👰
    {u"\U0001F930", u"Pregnant Woman", true}, // 260 🤰
    {u"\U0001F931", u"Breast-Feeding", true}, // 261 🤱
    {u"\U0001F47C", u"Baby Angel", true}, // 262 👼
    {u"\U0001F385", u"Santa Claus", true}, // 263 🎅
    {u"\U0001F936", u"Mrs. Claus", true}, // 264 🤶
    {u"\U0001F9B8\u200D\u2642\uFE0F", u"Man Superhero", true}, // 265 🦸‍♂️
    {u"\U0001F9B8\u200D\u2640\uFE0F", u"Woman Superhero", true}, // 266 🦸‍♀️
    {u"\U0001F9B9\u200D\u2642\uFE0F", u"Man Supervillain", true}, // 267 🦹‍♂️
    {u"\U0001F9B9\u200D\u2640\uFE0F", u"Woman Supervillain", true}, // 268 🦹‍♀️
    {u"\U0001F9D9\u200D\u2642\uFE0F", u"Man Mage", true}, // 269 🧙‍♂️
    {u"\U0001F9D9\u200D\u2640\uFE0F", u"Woman Mage", true}, // 270 🧙‍♀️
    {u"\U0001F9DA\u200D\u2642\uFE0F", u"Man Fairy", true}, // 271 🧚‍♂️
    {u"\U0001F9DA\u200D\u2640\uFE0F", u"Woman Fairy", true}, // 272 🧚‍♀️
    {u"\U0001F9DB\u200D\u2642\uFE0F", u"Man Vampire", true}, // 273 🧛‍♂️
    {u"\U0001F9DB\u200D\u2640\uFE0F", u"Woman Vampire", true}, // 274 🧛‍♀️
    {u"\U0001F9DC\u200D\u2642\uFE0F", u"Merman", true}, // 275 🧜‍♂️
    {u"\U0001F9DC\u200D\u2640\uFE0F", u"Mermaid", true}, // 276 🧜‍♀️
    {u"\U0001F9DD\u200D\u2642\uFE0F", u"Man Elf", true}, // 277 🧝‍♂️
    {u"\U0001F9DD\u200D\u2640\uFE0F", u"Woman Elf", true}, // 278 🧝‍♀️
    {u"\U0001F9DE\u200D\u2642\uFE0F", u"Man Genie", false}, // 279 🧞‍♂️
    {u"\U0001F9DE\u200D\u2640\uFE0F", u"Woman Genie", false}, // 280 🧞‍♀️
    {u"\U0001F9DF\u200D\u2642\uFE0F", u"Man Zombie", false}, // 281 🧟‍♂️
    {u"\U0001F9DF\u200D\u2640\uFE0F", u"Woman Zombie", false}, // 282 🧟‍♀️
    {u"\U0001F486\u200D\u2642\uFE0F", u"Man Getting Massage", true}, // 283 💆‍♂️
    {u"\U0001F486\u200D\u2640\uFE0F", u"Woman Getting Massage", true}, // 284 💆‍♀️
    {u"\U0001F487\u200D\u2642\uFE0F", u"Man Getting Haircut", true}, // 285 💇‍♂️
    {u"\U0001F487\u200D\u2640\uFE0F", u"Woman Getting Haircut", true}, // 286 💇‍♀️
    {u"\U0001F6B6\u200D\u2642\uFE0F", u"Man Walking", true}, // 287 🚶‍♂️
    {u"\U0001F6B6\u200D\u2640\uFE0F", u"Woman Walking", true}, // 288 🚶‍♀️
    {u"\U0001F3C3\u200D\u2642\uFE0F", u"Man Running", true}, // 289 🏃‍♂️
    {u"\U0001F3C3\u200D\u2640\uFE0F", u"Woman Running", true}, // 290 🏃‍♀️
    {u"\U0001F57A", u"Man Dancing", true}, // 291 🕺
    {u"\U0001F483", u"Woman Dancing", true}, // 292 💃
    {u"\U0001F574", u"Man in Suit Levitating", true}, // 293 🕴
    {u"\U0001F46F\u200D\u2642\uFE0F", u"Men With Bunny Ears", false}, // 294 👯‍♂️
    {u"\U0001F46F\u200D\u2640\uFE0F", u"Women With Bunny Ears", false}, // 295 👯‍♀️
    {u"\U0001F9D6\u200D\u2642\uFE0F", u"Man in Steamy Room", true}, // 296 🧖‍♂️
    {u"\U0001F9D6\u200D\u2640\uFE0F", u"Woman in Steamy Room", true}, // 297 🧖‍♀️
    {u"\U0001F9D8", u"Person in Lotus Position", true}, // 298 🧘
    {u"\U0001F46D", u"Women Holding Hands", true}, // 299 👭
    {u"\U0001F46B", u"Woman and Man Holding Hands", true}, // 300 👫
    {u"\U0001F46C", u"Men Holding Hands", true}, // 301 👬
    {u"\U0001F48F", u"Kiss", false}, // 302 💏
    {u"\U0001F468\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F468", u"Kiss: Man, Man", false}, // 303 👨‍❤️‍💋‍👨
    {u"\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F469", u"Kiss: Woman, Woman", false}, // 304 👩‍❤️‍💋‍👩
    {u"\U0001F491", u"Couple With Heart", false}, // 305 💑
    {u"\U0001F468\u200D\u2764\uFE0F\u200D\U0001F468", u"Couple With Heart: Man, Man", false}, // 306 👨‍❤️‍👨
    {u"\U0001F469\u200D\u2764\uFE0F\u200D\U0001F469", u"Couple With Heart: Woman, Woman", false}, // 307 👩‍❤️‍👩
    {u"\U0001F46A", u"Family", false}, // 308 👪
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F466", u"Family: Man, Woman, Boy", false}, // 309 👨‍👩‍👦
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", u"Family: Man, Woman, Girl", false}, // 310 👨‍👩‍👧
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", u"Family: Man, Woman, Girl, Boy", false}, // 311 👨‍👩‍👧‍👦
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F466\u200D\U0001F466", u"Family: Man, Woman, Boy, Boy", false}, // 312 👨‍👩‍👦‍👦
    {u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F467", u"Family: Man, Woman, Girl, Girl", false}, // 313 👨‍👩‍👧‍👧
    {u"\U0001F468\u200D\U0001F468\u200D\U0001F466", u"Family: Man, Man, Boy", false}, // 314 👨‍👨‍👦
    {u"\U0001F468\u200D\U0001F468\u200D\U0001F467", u"Family: Man, Man, Girl", false}, // 315 👨‍👨‍👧
    {u"\U0001F468\u200D\U0001F468\u200D\U0001F467\u200D\U0001F466", u"Family: Man, Man, Girl, Boy", false}, // 316 👨‍👨‍👧‍👦
    {u"\U0001F468\u200D\U0001F468\u200D\U0001F466\u200D\U0001F466", u"Family: Man, Man, Boy, Boy", false}, // 317 👨‍👨‍👦‍👦
    {u"\U0001F468\u200D\U0001F468\u200D\U0001F467\u200D\U0001F467", u"Family: Man, Man, Girl, Girl", false}, // 318 👨‍👨‍👧‍👧
    {u"\U0001F469\u200D\U0001F469\u200D\U0001F466", u"Family: Woman, Woman, Boy", false}, // 319 👩‍👩‍👦
    {u"\U0001F469\u200D\U0001F469\u200D\U0001F467", u"Family: Woman, Woman, Girl", false}, // 320 👩‍👩‍👧
    {u"\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", u"Family: Woman, Woman, Girl, Boy", false}, // 321 👩‍👩‍👧‍👦
    {u"\U0001F469\u200D\U0001F469\u200D\U0001F466\u200D\U0001F466", u"Family: Woman, Woman, Boy, Boy", false}, // 322 👩‍👩‍👦‍👦
    {u"\U0001F469\u200D\U0001F469\u200D\U0001F467\u200D\U0001F467", u"Family: Woman, Woman, Girl, Girl", false}, // 323 👩‍👩‍👧‍👧
    {u"\U0001F468\u200D\U0001F466", u"Family: Man, Boy", false}, // 324 👨‍👦
    {u"\U0001F468\u200D\U0001F466\u200D\U0001F466", u"Family: Man, Boy, Boy", false}, // 325 👨‍👦‍👦
    {u"\U0001F468\u200D\U0001F467", u"Family: Man, Girl", false}, // 326 👨‍👧
    {u"\U0001F468\u200D\U0001F467\u200D\U0001F466", u"Family: Man, Girl, Boy", false}, // 327 👨‍👧‍👦
    {u"\U0001F468\u200D\U0001F467\u200D\U0001F467", u"Family: Man, Girl, Girl", false}, // 328 👨‍👧‍👧
    {u"\U0001F469\u200D\U0001F466", u"Family: Woman, Boy", false}, // 329 👩‍👦
    {u"\U0001F469\u200D\U0001F466\u200D\U0001F466", u"Family: Woman, Boy, Boy", false}, // 330 👩‍👦‍👦
    {u"\U0001F469\u200D\U0001F467", u"Family: Woman, Girl", false}, // 331 👩‍👧
    {u"\U0001F469\u200D\U0001F467\u200D\U0001F466", u"Family: Woman, Girl, Boy", false}, // 332 👩‍👧‍👦
    {u"\U0001F469\u200D\U0001F467\u200D\U0001F467", u"Family: Woman, Girl, Girl", false}, // 333 👩‍👧‍👧
    {u"\U0001F5E3", u"Speaking Head", false}, // 334 🗣
    {u"\U0001F464", u"Bust in Silhouette", false}, // 335 👤
    {u"\U0001F465", u"Busts in Silhouette", false}, // 336 👥
    {u"\U0001F463", u"Footprints", false}, // 337 👣
    {u"\U0001F9F3", u"Luggage", false}, // 338 🧳
    {u"\U0001F302", u"Closed Umbrella", false}, // 339 🌂
    {u"\u2602", u"Umbrella", false}, // 340 ☂
    {u"\U0001F9F5", u"Thread", false}, // 341 🧵
    {u"\U0001F9F6", u"Yarn", false}, // 342 🧶
    {u"\U0001F453", u"Glasses", false}, // 343 👓
    {u"\U0001F576", u"Sunglasses", false}, // 344 🕶
    {u"\U0001F97D", u"Goggles", false}, // 345 🥽
    {u"\U0001F97C", u"Lab Coat", false}, // 346 🥼
    {u"\U0001F454", u"Necktie", false}, // 347 👔
    {u"\U0001F455", u"T-Shirt", false}, // 348 👕
    {u"\U0001F456", u"Jeans", false}, // 349 👖
    {u"\U0001F9E3", u"Scarf", false}, // 350 🧣
    {u"\U0001F9E4", u"Gloves", false}, // 351 🧤
    {u"\U0001F9E5", u"Coat", false}, // 352 🧥
    {u"\U0001F9E6", u"Socks", false}, // 353 🧦
    {u"\U0001F457", u"Dress", false}, // 354 👗
    {u"\U0001F458", u"Kimono", false}, // 355 👘
    {u"\U0001F459", u"Bikini", false}, // 356 👙
    {u"\U0001F45A", u"Woman\u2019s Clothes", false}, // 357 👚
    {u"\U0001F45B", u"Purse", false}, // 358 👛
    {u"\U0001F45C", u"Handbag", false}, // 359 👜
    {u"\U0001F45D", u"Clutch Bag", false}, // 360 👝
    {u"\U0001F392", u"Backpack", false}, // 361 🎒
    {u"\U0001F45E", u"Man\u2019s Shoe", false}, // 362 👞
    {u"\U0001F45F", u"Running Shoe", false}, // 363 👟
    {u"\U0001F97E", u"Hiking Boot", false}, // 364 🥾
    {u"\U0001F97F", u"Flat Shoe", false}, // 365 🥿
    {u"\U0001F460", u"High-Heeled Shoe", false}, // 366 👠
    {u"\U0001F461", u"Woman\u2019s Sandal", false}, // 367 👡
    {u"\U0001F462", u"Woman\u2019s Boot", false}, // 368 👢
    {u"\U0001F451", u"Crown", false}, // 369 👑
    {u"\U0001F452", u"Woman\u2019s Hat", false}, // 370 👒
    {u"\U0001F3A9", u"Top Hat", false}, // 371 🎩
    {u"\U0001F393", u"Graduation Cap", false}, // 372 🎓
    {u"\U0001F9E2", u"Billed Cap", false}, // 373 🧢
    {u"\u26D1", u"Rescue Worker\u2019s Helmet", false}, // 374 ⛑
    {u"\U0001F484", u"Lipstick", false}, // 375 💄
    {u"\U0001F48D", u"Ring", false}, // 376 💍
    {u"\U0001F4BC", u"Briefcase", false}, // 377 💼
};

} // namespace tolven::emoji_data
