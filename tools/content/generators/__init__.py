"""The game's content generator, one module per kind of content."""
