// Game data: unit definitions, actions, cards and decks.
