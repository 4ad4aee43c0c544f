#pragma once
// The checkpoint game's errand for the bot: the flag of the checkpoint the chain waits at, which a
// player sees standing in the level, so between waves it moves up to where the next one comes.

namespace engine {
class SceneObject;
}

namespace bot {

// The active checkpoint of the running level (null: none is up, or the chain is passed).
const engine::SceneObject* ActiveCheckpoint();

} // namespace bot
